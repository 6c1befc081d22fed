#pragma once
// One declaration of a component's inspector values serves loading, copying, hashing and the
// developer overlay. A component writes
//
//     template <class V> void Reflect(V& v) { v("Value", Value); v.Method("Active", &Gate::Active); }
//
// and every consumer implements FieldVisitor, the type-erased side: it sees each field as one
// of a small set of kinds, so a new consumer needs no knowledge of the component types.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace forge {

class Object;
class Component;

// ---- enums ----------------------------------------------------------------------------------

struct EnumInfo {
    std::string typeName;
    std::vector<std::pair<std::string, int>> values;
    const char* NameOf(int value) const;
    bool ValueOf(std::string_view name, int& out) const;
    bool Contains(int value) const;
};

namespace detail {
EnumInfo ParseEnumInfo(const char* typeName, const char* names, const std::vector<int>& values);
}

// Declares an enum's names for loading and the overlay, at namespace scope next to the enum
// (found by argument-dependent lookup, so it works in any namespace):
//     enum class GateType { Additive, Multiplayer };
//     FORGE_ENUM(GateType, Additive, Multiplayer);
// For an enum nested in a class, use FORGE_NESTED_ENUM inside the class body.
// Values are the enumerators' own; names are matched exactly.
#define FORGE_ENUM(E, ...)                                                                       \
    [[maybe_unused]] inline const ::forge::EnumInfo& ForgeEnumInfo(E*) {                         \
        using enum E;                                                                            \
        static const ::forge::EnumInfo info = ::forge::detail::ParseEnumInfo(                    \
            #E, #__VA_ARGS__, std::vector<int>{FORGE_ENUM_VALUES_(__VA_ARGS__)});                \
        return info;                                                                             \
    }
#define FORGE_NESTED_ENUM(E, ...)                                                                \
    friend const ::forge::EnumInfo& ForgeEnumInfo(E*) {                                          \
        using enum E;                                                                            \
        static const ::forge::EnumInfo info = ::forge::detail::ParseEnumInfo(                    \
            #E, #__VA_ARGS__, std::vector<int>{FORGE_ENUM_VALUES_(__VA_ARGS__)});                \
        return info;                                                                             \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { ForgeEnumInfo(static_cast<E*>(nullptr)); };

template <class E>
const EnumInfo& EnumInfoOf() {
    return ForgeEnumInfo(static_cast<E*>(nullptr));
}

#define FORGE_ENUM_VALUES_(...) FORGE_ENUM_MAP_(FORGE_ENUM_CAST_, __VA_ARGS__)
#define FORGE_ENUM_CAST_(x) static_cast<int>(x),
// Up to 32 enumerators.
#define FORGE_ENUM_MAP_(m, ...) FORGE_ENUM_EXPAND_(FORGE_ENUM_MAP1_(m, __VA_ARGS__))
#define FORGE_ENUM_EXPAND_(...) __VA_ARGS__
#define FORGE_ENUM_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17,  \
                         _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, N, \
                         ...)                                                                         \
    N
#define FORGE_ENUM_MAP1_(m, ...)                                                                  \
    FORGE_ENUM_PICK_(__VA_ARGS__, FORGE_E32_, FORGE_E31_, FORGE_E30_, FORGE_E29_, FORGE_E28_,     \
                     FORGE_E27_, FORGE_E26_, FORGE_E25_, FORGE_E24_, FORGE_E23_, FORGE_E22_,      \
                     FORGE_E21_, FORGE_E20_, FORGE_E19_, FORGE_E18_, FORGE_E17_, FORGE_E16_,      \
                     FORGE_E15_, FORGE_E14_, FORGE_E13_, FORGE_E12_, FORGE_E11_, FORGE_E10_,      \
                     FORGE_E9_, FORGE_E8_, FORGE_E7_, FORGE_E6_, FORGE_E5_, FORGE_E4_, FORGE_E3_, \
                     FORGE_E2_, FORGE_E1_)                                                        \
    (m, __VA_ARGS__)
#define FORGE_E1_(m, a) m(a)
#define FORGE_E2_(m, a, ...) m(a) FORGE_E1_(m, __VA_ARGS__)
#define FORGE_E3_(m, a, ...) m(a) FORGE_E2_(m, __VA_ARGS__)
#define FORGE_E4_(m, a, ...) m(a) FORGE_E3_(m, __VA_ARGS__)
#define FORGE_E5_(m, a, ...) m(a) FORGE_E4_(m, __VA_ARGS__)
#define FORGE_E6_(m, a, ...) m(a) FORGE_E5_(m, __VA_ARGS__)
#define FORGE_E7_(m, a, ...) m(a) FORGE_E6_(m, __VA_ARGS__)
#define FORGE_E8_(m, a, ...) m(a) FORGE_E7_(m, __VA_ARGS__)
#define FORGE_E9_(m, a, ...) m(a) FORGE_E8_(m, __VA_ARGS__)
#define FORGE_E10_(m, a, ...) m(a) FORGE_E9_(m, __VA_ARGS__)
#define FORGE_E11_(m, a, ...) m(a) FORGE_E10_(m, __VA_ARGS__)
#define FORGE_E12_(m, a, ...) m(a) FORGE_E11_(m, __VA_ARGS__)
#define FORGE_E13_(m, a, ...) m(a) FORGE_E12_(m, __VA_ARGS__)
#define FORGE_E14_(m, a, ...) m(a) FORGE_E13_(m, __VA_ARGS__)
#define FORGE_E15_(m, a, ...) m(a) FORGE_E14_(m, __VA_ARGS__)
#define FORGE_E16_(m, a, ...) m(a) FORGE_E15_(m, __VA_ARGS__)
#define FORGE_E17_(m, a, ...) m(a) FORGE_E16_(m, __VA_ARGS__)
#define FORGE_E18_(m, a, ...) m(a) FORGE_E17_(m, __VA_ARGS__)
#define FORGE_E19_(m, a, ...) m(a) FORGE_E18_(m, __VA_ARGS__)
#define FORGE_E20_(m, a, ...) m(a) FORGE_E19_(m, __VA_ARGS__)
#define FORGE_E21_(m, a, ...) m(a) FORGE_E20_(m, __VA_ARGS__)
#define FORGE_E22_(m, a, ...) m(a) FORGE_E21_(m, __VA_ARGS__)
#define FORGE_E23_(m, a, ...) m(a) FORGE_E22_(m, __VA_ARGS__)
#define FORGE_E24_(m, a, ...) m(a) FORGE_E23_(m, __VA_ARGS__)
#define FORGE_E25_(m, a, ...) m(a) FORGE_E24_(m, __VA_ARGS__)
#define FORGE_E26_(m, a, ...) m(a) FORGE_E25_(m, __VA_ARGS__)
#define FORGE_E27_(m, a, ...) m(a) FORGE_E26_(m, __VA_ARGS__)
#define FORGE_E28_(m, a, ...) m(a) FORGE_E27_(m, __VA_ARGS__)
#define FORGE_E29_(m, a, ...) m(a) FORGE_E28_(m, __VA_ARGS__)
#define FORGE_E30_(m, a, ...) m(a) FORGE_E29_(m, __VA_ARGS__)
#define FORGE_E31_(m, a, ...) m(a) FORGE_E30_(m, __VA_ARGS__)
#define FORGE_E32_(m, a, ...) m(a) FORGE_E31_(m, __VA_ARGS__)

// ---- field kinds ----------------------------------------------------------------------------

// A Ref field seen without its static type: the slot it names, and which objects it may hold.
struct RefField {
    uint32_t* index;
    uint32_t* generation;
    const char* targetType;               // readable name of the Ref's target type
    bool (*accepts)(const Object*);       // may this object be stored in the field?
    bool targetIsGameObject;
    bool targetIsComponent;               // a component type (or Transform), looked up on a GameObject
    Object* Get() const { return ObjectTable::Get().Resolve(*index, *generation); }
    void Set(const Object* object) const;
};

struct EnumField {
    const EnumInfo* info;
    int (*get)(const void*);
    void (*set)(void*, int);
    void* value;
    int Get() const { return get(value); }
    void Set(int v) const { set(value, v); }
};

class FieldVisitor;

// A list of values of one kind (std::vector<T>): the consumer resizes it and visits elements.
struct ListAccess {
    void* list;
    size_t (*size)(const void*);
    void (*resize)(void*, size_t);
    void (*visitElement)(void*, size_t, FieldVisitor&);
    void (*assign)(void*, const void*);
    const char* elementKind;
};

// A plain record nested in a component (a settings struct with its own Reflect).
struct RecordAccess {
    void* record;
    const char* typeName;
    void (*visit)(void*, FieldVisitor&);
    void (*assign)(void*, const void*);
};

// A value whose type is known to one consumer only (event lists, asset references). The tag
// names the type; the consumer that knows the tag casts `value`.
struct CustomField {
    const char* tag;
    void* value;
    void (*assign)(void*, const void*);
    void (*visitRefs)(void*, FieldVisitor&);  // lets copies remap Refs held inside
};

// An argument passed to a declared method from data.
struct MethodArgRef {
    uint32_t index = 0, generation = 0;
};
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, MethodArgRef>;

enum class MethodArgKind { None, Int, Float, Bool, String, Ref };

struct MethodBinding {
    const char* name = "";
    MethodArgKind argKind = MethodArgKind::None;
    const char* refTargetType = nullptr;
    bool (*refAccepts)(const Object*) = nullptr;
    bool refTargetIsGameObject = false;
    bool classWide = false;  // a static member function: needs no live instance
    std::function<void(Object&, const MethodArg&)> call;
};

// Bounds that loading enforces on a field, given as a third argument in Reflect:
//     v("SrsCount", SrsCount, forge::FieldRange{0, 64});
//     v("duration", duration, forge::FieldRange{0, 86400, 1e-4});  // 0, or at least 0.1 ms
//     v("size", size, forge::CopiesOf(Template));             // copies made of that template
// A value outside its range is a load error naming the file and field. `tiniest` refuses
// magnitudes between 0 and it: a time step divided by them would leave every range.
// A count of copies is charged to the content's object budget, so a file cannot ask for
// more objects through a count than it may hold itself.
struct FieldRange {
    double lo;
    double hi;
    double tiniest = 0;
};
template <class P>
struct Copies {
    P& prefab;
};
template <class P>
Copies<P> CopiesOf(P& prefab) {
    return Copies<P>{prefab};
}

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Bool(const char* name, bool& v) = 0;
    virtual void Int(const char* name, int& v) = 0;
    virtual void Int64(const char* name, int64_t& v) = 0;
    virtual void Float(const char* name, float& v) = 0;
    virtual void String(const char* name, std::string& v) = 0;
    virtual void Vec2(const char* name, Vector2& v) = 0;
    virtual void Vec3(const char* name, Vector3& v) = 0;
    virtual void Vec4(const char* name, Vector4& v) = 0;
    virtual void Quat(const char* name, Quaternion& v) = 0;
    virtual void ColorValue(const char* name, Color& v) = 0;
    virtual void Enum(const char* name, const EnumField& f) = 0;
    virtual void RefValue(const char* name, const RefField& f) = 0;
    virtual void List(const char* name, const ListAccess& l) = 0;
    virtual void Record(const char* name, const RecordAccess& r) = 0;
    virtual void Custom(const char* name, const CustomField& c) = 0;
    virtual void Method(const MethodBinding&) {}
    // Bounded fields; visitors that do not check bounds see plain ints and floats.
    virtual void BoundedInt(const char* name, int& v, const FieldRange&) { Int(name, v); }
    virtual void BoundedFloat(const char* name, float& v, const FieldRange&) { Float(name, v); }
    virtual void CopyCount(const char* name, int& v, const CustomField&) { Int(name, v); }
};

// A visitor that ignores every kind; consumers override what they need.
class EmptyFieldVisitor : public FieldVisitor {
public:
    void Bool(const char*, bool&) override {}
    void Int(const char*, int&) override {}
    void Int64(const char*, int64_t&) override {}
    void Float(const char*, float&) override {}
    void String(const char*, std::string&) override {}
    void Vec2(const char*, Vector2&) override {}
    void Vec3(const char*, Vector3&) override {}
    void Vec4(const char*, Vector4&) override {}
    void Quat(const char*, Quaternion&) override {}
    void ColorValue(const char*, Color&) override {}
    void Enum(const char*, const EnumField&) override {}
    void RefValue(const char*, const RefField&) override {}
    void List(const char*, const ListAccess&) override {}
    void Record(const char*, const RecordAccess&) override {}
    void Custom(const char*, const CustomField&) override {}
};

// Types outside the engine core (event lists, asset handles) opt in as custom fields by
// specialising this with a tag and, when they hold Refs, a VisitRefs.
template <class T>
struct CustomFieldTraits {
    static constexpr bool known = false;
};

struct ReflectAdapter;
template <class T>
concept Reflectable = requires(T& t, ReflectAdapter& v) { t.Reflect(v); };

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

const char* DemangledName(const std::type_info& type);

// The readable name of T, looked up once per type: reflection asks for it on every visit of a
// field (each frame's state hash among them), and DemangledName searches a list.
template <class T>
const char* TypeNameOf() {
    static const char* const name = DemangledName(typeid(T));
    return name;
}

template <class T>
bool RefAccepts(const Object* o) {
    return o == nullptr || dynamic_cast<const T*>(o) != nullptr;
}

class GameObject;
class Component;
template <class T>
constexpr bool kIsGameObject = std::is_same_v<T, GameObject>;
// A Ref<Object> may hold either kind: it is neither.
template <class T>
constexpr bool kIsComponent = std::is_base_of_v<Component, T>;

// The template side: turns v("Name", field) into the erased kinds.
struct ReflectAdapter {
    FieldVisitor& out;

    template <class T>
    void operator()(const char* name, T& value);
    template <class T>
    void operator()(const char* name, T& value, const FieldRange& range) {
        static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "bounds apply to int and float fields");
        if constexpr (std::is_same_v<T, int>) out.BoundedInt(name, value, range);
        else out.BoundedFloat(name, value, range);
    }
    template <class P>
    void operator()(const char* name, int& value, Copies<P> copies) {
        static_assert(CustomFieldTraits<P>::known, "copies are counted of a template field");
        CustomField c{CustomFieldTraits<P>::tag, &copies.prefab,
                      [](void* d, const void* s) { *static_cast<P*>(d) = *static_cast<const P*>(s); },
                      [](void* p, FieldVisitor& v) { CustomFieldTraits<P>::VisitRefs(*static_cast<P*>(p), v); }};
        out.CopyCount(name, value, c);
    }

    template <class C, class R, class... A>
    void Method(const char* name, R (C::*method)(A...));
    // A class-wide operation (a static member function): the object it is called on is ignored.
    template <class R, class... A>
    void Method(const char* name, R (*function)(A...));

    template <class T>
    static void VisitValue(FieldVisitor& out, const char* name, T& value) {
        ReflectAdapter a{out};
        a(name, value);
    }
};

template <class T>
void ReflectAdapter::operator()(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out.Bool(name, value);
    } else if constexpr (std::is_same_v<T, int>) {
        out.Int(name, value);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        out.Int64(name, value);
    } else if constexpr (std::is_same_v<T, float>) {
        out.Float(name, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out.String(name, value);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        out.Vec2(name, value);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        out.Vec3(name, value);
    } else if constexpr (std::is_same_v<T, Vector4>) {
        out.Vec4(name, value);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        out.Quat(name, value);
    } else if constexpr (std::is_same_v<T, Color>) {
        out.ColorValue(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(NamedEnum<T>, "declare the enum's names with FORGE_ENUM");
        EnumField f{&EnumInfoOf<T>(),
                    [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); },
                    [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); }, &value};
        out.Enum(name, f);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename T::element_type;
        // Refs are two 32-bit words; the erased side edits them in place.
        struct Words {
            uint32_t index, generation;
        };
        static_assert(sizeof(T) == sizeof(Words));
        auto* words = reinterpret_cast<Words*>(&value);
        RefField f{&words->index, &words->generation, TypeNameOf<Target>(),
                   &RefAccepts<Target>, kIsGameObject<Target>, kIsComponent<Target>};
        out.RefValue(name, f);
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        ListAccess l{&value,
                     [](const void* p) { return static_cast<const T*>(p)->size(); },
                     [](void* p, size_t n) { static_cast<T*>(p)->resize(n); },
                     [](void* p, size_t i, FieldVisitor& v) {
                         ReflectAdapter::VisitValue(v, "", (*static_cast<T*>(p))[i]);
                     },
                     [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); },
                     TypeNameOf<E>()};
        out.List(name, l);
    } else if constexpr (CustomFieldTraits<T>::known) {
        CustomField c{CustomFieldTraits<T>::tag, &value,
                      [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); },
                      [](void* p, FieldVisitor& v) { CustomFieldTraits<T>::VisitRefs(*static_cast<T*>(p), v); }};
        out.Custom(name, c);
    } else if constexpr (Reflectable<T>) {
        RecordAccess r{&value, TypeNameOf<T>(),
                       [](void* p, FieldVisitor& v) {
                           ReflectAdapter a{v};
                           static_cast<T*>(p)->Reflect(a);
                       },
                       [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); }};
        out.Record(name, r);
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
}

namespace detail {
template <class A>
using Bare = std::remove_cvref_t<A>;

template <class A>
constexpr MethodArgKind ArgKindOf() {
    using B = Bare<A>;
    if constexpr (std::is_same_v<B, int>) return MethodArgKind::Int;
    else if constexpr (std::is_same_v<B, float>) return MethodArgKind::Float;
    else if constexpr (std::is_same_v<B, bool>) return MethodArgKind::Bool;
    else if constexpr (std::is_same_v<B, std::string>) return MethodArgKind::String;
    else if constexpr (IsRef<B>::value) return MethodArgKind::Ref;
    else static_assert(sizeof(A) == 0, "methods called from data take int, float, bool, string or a Ref");
}

template <class A>
Bare<A> ArgFrom(const MethodArg& arg) {
    using B = Bare<A>;
    if constexpr (IsRef<B>::value) {
        const auto* r = std::get_if<MethodArgRef>(&arg);
        if (!r) return B{};
        using Target = typename B::element_type;
        return B(static_cast<Target*>(ObjectTable::Get().Resolve(r->index, r->generation)));
    } else {
        const auto* v = std::get_if<B>(&arg);
        return v ? *v : B{};
    }
}
}  // namespace detail

namespace detail {
// What data may pass to a method taking `Arg`: its kind and, for a Ref, the class it names.
template <class Arg>
void DescribeArg(MethodBinding& b) {
    b.argKind = ArgKindOf<Arg>();
    if constexpr (IsRef<Bare<Arg>>::value) {
        using Target = typename Bare<Arg>::element_type;
        b.refTargetType = TypeNameOf<Target>();
        b.refAccepts = &RefAccepts<Target>;
        b.refTargetIsGameObject = kIsGameObject<Target>;
    }
}
}  // namespace detail

template <class C, class R, class... A>
void ReflectAdapter::Method(const char* name, R (C::*method)(A...)) {
    static_assert(sizeof...(A) <= 1, "methods called from data take at most one argument");
    MethodBinding b;
    b.name = name;
    if constexpr (sizeof...(A) == 0) {
        b.call = [method](Object& o, const MethodArg&) { (static_cast<C&>(o).*method)(); };
    } else {
        using Arg = std::tuple_element_t<0, std::tuple<A...>>;
        detail::DescribeArg<Arg>(b);
        b.call = [method](Object& o, const MethodArg& arg) {
            (static_cast<C&>(o).*method)(detail::ArgFrom<Arg>(arg));
        };
    }
    out.Method(b);
}

template <class R, class... A>
void ReflectAdapter::Method(const char* name, R (*function)(A...)) {
    static_assert(sizeof...(A) <= 1, "methods called from data take at most one argument");
    MethodBinding b;
    b.name = name;
    b.classWide = true;
    if constexpr (sizeof...(A) == 0) {
        b.call = [function](Object&, const MethodArg&) { function(); };
    } else {
        using Arg = std::tuple_element_t<0, std::tuple<A...>>;
        detail::DescribeArg<Arg>(b);
        b.call = [function](Object&, const MethodArg& arg) { function(detail::ArgFrom<Arg>(arg)); };
    }
    out.Method(b);
}

}  // namespace forge
