#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Slot.h"
#include "engine/core/World.h"

namespace forge {
class MeshRenderer;
}

namespace game {

// Small timed jobs run on behalf of any object: switch it on or off after a delay, call back
// later with stored values, move or turn it smoothly; plus a turn towards a point, distinct
// random numbers and a material's render type tag. Every job is a routine of this component,
// so jobs follow the time scale and stop when this object is switched off or destroyed.
class HCG : public forge::Component {
public:
    static forge::Slot<HCG> hCG;

    // A callback for a delayed call. One made with an owner is dropped silently once the owner
    // is destroyed, so a component may hand over one of its own members without outliving it.
    template <class... A>
    struct Callback {
        std::function<void(A...)> call;
        forge::Ref<forge::Object> owner;
        bool owned = false;

        Callback() = default;
        template <class F>
            requires std::is_invocable_v<F&, A...> && (!std::is_same_v<std::decay_t<F>, Callback>)
        Callback(F&& f) : call(std::forward<F>(f)) {}
        template <class F>
        Callback(forge::Object* owner_, F&& f) : call(std::forward<F>(f)), owner(owner_), owned(true) {}
        template <class T>
        Callback(T* owner_, void (T::*member)(A...))
            : call([owner_, member](A... args) { (owner_->*member)(args...); }), owner(owner_), owned(true) {}

        // A callback that may still be called: set, and its owner (if it has one) alive.
        bool Live() const { return call && (!owned || owner.Get() != nullptr); }
    };

    void ActiveAfterTime(forge::GameObject& object, float Delay);
    void UnctiveAfterTime(forge::GameObject& object, float Delay);
    void SmoothMoveTo(forge::GameObject& Trans, forge::Vector3 ToPos, float time, float Delay, bool Local);
    void SmoothRotTo(forge::GameObject& Trans, forge::Quaternion ToRotation, float time, float Delay, bool Local);
    forge::Quaternion SmoothLookAt(forge::GameObject& Trans, forge::Vector3 Target, float SmoothSpeed, bool LockY);

    void CallFunctionAfterTime(Callback<> callback, float Delay);
    void CallFunctionAfterTime(Callback<int> callback, int Value, float Delay);
    void CallFunctionAfterTime(Callback<bool> callback, bool Value, float Delay);
    void CallFunctionAfterTime(Callback<std::string> callback, std::string Value, float Delay);
    void CallFunctionAfterTime(Callback<forge::Vector3> callback, forge::Vector3 Value, float Delay);
    // The object and transform forms pass null when the stored one was destroyed meanwhile.
    void CallFunctionAfterTime(Callback<forge::GameObject*> callback, forge::GameObject* Value, float Delay);
    void CallFunctionAfterTime(Callback<forge::Transform*> callback, forge::Transform* Value, float Delay);
    void CallFunctionAfterTime(Callback<std::string, int> callback, std::string Val0, int Value, float Delay);
    void CallFunctionAfterTime(Callback<int, std::string> callback, int Val0, std::string Value, float Delay);

    // Count + 1 distinct numbers of [From, To), in draw order. When the range holds fewer, it
    // gives every number of the range, shuffled.
    std::vector<int> GetRandomNumber(int Count, int From, int To);
    // Sets the "RenderType" tag of the renderer's own material to "Transparent" or "Opaque".
    void MaterialToTransparent(forge::MeshRenderer& rend, bool transparent);

    void Awake() override;

    template <class V>
    void Reflect(V&) {}

    // The angle in degrees between two rotations; 0 when they are (nearly) the same.
    static float AngleBetween(const forge::Quaternion& a, const forge::Quaternion& b);

private:
    static void ResetLocalPos_Rot(forge::GameObject& Trens);
    static forge::Vector3 CalculateCurve_2Points(float t, forge::Vector3 p0, forge::Vector3 p1);
    static forge::Vector3 CalculateCurve_3Points(float t, forge::Vector3 p0, forge::Vector3 p1, forge::Vector3 p2);

    forge::Routine SetActiveAfter(forge::Ref<forge::GameObject> object, float delay, bool active);
    forge::Routine MoveJob(forge::Ref<forge::GameObject> target, forge::Vector3 goal, float time, float delay, bool local);
    forge::Routine TurnJob(forge::Ref<forge::GameObject> target, forge::Quaternion goal, float time, float delay,
                           bool local);
    forge::Routine CallJob(std::function<void()> call, float delay);
};

}  // namespace game
