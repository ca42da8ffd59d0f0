#pragma once
// Stands in for a screen that the host answers: records every call of its operation.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

class Answers : public eng::Component {
public:
    std::vector<std::string> received;
    explicit Answers(std::string operation) {
        Expose(std::move(operation), [this](std::string_view arg) { received.emplace_back(arg); });
    }
};
