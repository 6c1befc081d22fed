#pragma once
#include <cstddef>
#include <string_view>

#include "engine/core/Reflect.h"

namespace forge {

class GameObject;

// Calls the method named `method` on every component of `target` whose class declares it in
// its Reflect (v.Method), in component order, with `arg`. Returns how many components received
// it; an object with no receiver is not an error, the message is simply dropped.
//
// A receiver whose method takes no argument is called without one, so a sender can attach a
// value that not every listener cares about. A receiver whose method takes a different kind of
// argument is not called: it is logged as "SendMessage <method>: <why>" and not counted, since
// handing it a default value would hide a wiring mistake in the content.
size_t SendMessage(GameObject& target, std::string_view method, const MethodArg& arg = {});

}  // namespace forge
