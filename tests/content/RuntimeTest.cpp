// Where progress is kept is the app's choice: the runtime opens the folder it is given and no
// other, so a caller that forgets one is told so instead of saving into some default folder.
#include <gtest/gtest.h>

#include "content/runtime/Runtime.h"
#include "platform/store/SettingsStore.h"

TEST(RuntimeTest, AProgressStoreWithoutAFolderIsRefused) {
    eng::Engine engine;
    try {
        content::InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = false});
        ADD_FAILURE() << "opened a store without a folder";
    } catch (const eng::StoreError& e) {
        EXPECT_EQ(e.problem(), eng::StoreProblem::Unusable);
        EXPECT_NE(std::string(e.what()).find("no folder"), std::string::npos) << e.what();
    }
    EXPECT_EQ(engine.TryService<eng::SettingsStore>(), nullptr);
}
