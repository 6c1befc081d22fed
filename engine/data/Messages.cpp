#include "engine/data/Messages.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/data/EventList.h"

namespace forge {

size_t SendMessage(GameObject& target, std::string_view method, const MethodArg& arg) {
    // The receivers are chosen before any is called: a receiver may add or remove components
    // of the object, and those added during the send do not hear this message.
    std::vector<Ref<Component>> receivers;
    std::vector<std::shared_ptr<const MethodBinding>> bindings;
    for (const auto& c : target.Components()) {
        auto binding = EventList::FindMethod(*c, method);
        if (!binding) continue;
        receivers.emplace_back(c.get());
        bindings.push_back(std::move(binding));
    }
    static const MethodArg kNone{};
    size_t received = 0;
    for (size_t i = 0; i < receivers.size(); ++i) {
        Component* c = receivers[i].Get();
        if (!c) continue;  // destroyed by an earlier receiver
        const MethodBinding& b = *bindings[i];
        if (b.argKind == MethodArgKind::None) {
            b.call(*c, kNone);
        } else {
            std::string why;
            if (!EventList::ArgFits(b, arg, &why)) {
                Log("SendMessage " + std::string(method) + ": " + c->Type().name + "." + why);
                continue;
            }
            b.call(*c, arg);
        }
        ++received;
    }
    return received;
}

}  // namespace forge
