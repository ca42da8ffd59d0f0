#pragma once
// Place of the in-app purchase controller; purchases go through the coin store, so it does nothing.
#include "platform/core/Engine.h"

class InAppController : public eng::Component {};
