/*
 * Checks calls out to a host activity and replies coming back. With no host, or with NoHost
 * installed, CallHost throws an error. A reply sent from any thread waits until the next frame
 * delivers it to the named object's operation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/bridge/HostActivity.h"
#include "platform/core/Engine.h"
#include "support/Answers.h"

using namespace eng;

namespace {

TEST(HostBridge, WithoutAHostEveryCallFails) {
    Engine engine;
    for (const char* method : {"InitInterface", "ChaPing", "GameVideo"}) {
        try {
            CallHost(engine, method);
            ADD_FAILURE() << method << " did not fail";
        } catch (const HostCallError& e) {
            EXPECT_NE(std::string(e.what()).find("no host activity"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(method), std::string::npos) << e.what();
        }
    }
    engine.Install<HostActivity>(std::make_unique<NoHost>());
    EXPECT_THROW(CallHost(engine, "KeFu"), HostCallError);
}

TEST(HostBridge, RepliesFromAnotherThreadArriveOnTheFrameThread) {
    Engine engine;
    HeadlessRunner run(engine);
    auto& screen = engine.CreateObject("Screen").AddComponent<Answers>("Answer");
    HostReply reply(engine);
    // Joining first means the reply has surely been sent, so the empty list below proves that Send
    // only queues it and that RunFrames delivers it.
    std::thread([&] { reply.Send("Screen", "Answer", "7"); }).join();
    EXPECT_TRUE(screen.received.empty());
    run.RunFrames(1);
    EXPECT_EQ(screen.received, std::vector<std::string>{"7"});
}

}  // namespace
