/*
 * Turns parsed JSON into an ObjectTree, checking it as it goes. The first pass appends nodes depth
 * first, cloning nested prefabs into the same list, and fills component prototypes; refs and event
 * calls are just recorded, because a path may name an object further down. A second pass resolves
 * the recorded refs into the tree's target table, and a third binds calls to methods, using those
 * targets. Problems met along the way are gathered and thrown together at the end, so a parse can
 * report several at once.
 */
#include "engine/data/TemplateParser.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCopy.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetKinds.h"
#include "engine/data/Content.h"
#include "engine/data/DataError.h"
#include "engine/data/EventList.h"
#include "engine/data/Service.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/data/JsonLoader.h"
#include "engine/data/PrefabRef.h"
#include "engine/data/Template.h"

namespace forge {

using json = nlohmann::json;

namespace {

using Keys = std::vector<std::string_view>;
const Keys kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
const Keys kInstanceKeys = {"prefab", "name", "tag", "layer", "active", "position", "rotation",
                            "scale", "components", "children", "overrides"};
// An override changes an object the prefab already has, so "children" is not accepted here; new
// children go next to "prefab" and land under the instance's root.
const Keys kOverrideKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components"};
const Keys kComponentKeys = {"type", "enabled"};
// A class with a field named "type" is named by "component" instead, and "type" is its field.
const Keys kNamedComponentKeys = {"component", "enabled"};

// With {"component": "Door", "type": "steel"} the class is Door and "type" is left to be read as a
// field. A value that is not an object gives "type", and the caller must reject it.
const char* TypeKeyOf(const json& entry) { return entry.is_object() && entry.contains("component") ? "component" : "type"; }

std::string Got(const json& j) { return ", got " + JsonLoader::Describe(j); }

std::string Join(const Keys& keys) {
    std::string s;
    // The inner += adds the separator and returns the string, so the key lands after it; the first
    // key gets no separator because the string is still empty.
    for (std::string_view k : keys) (s += s.empty() ? "" : ", ") += k;
    return s;
}

std::string Join(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) (s += s.empty() ? "" : ", ") += n;
    return s;
}

// Cuts the namespace but leaves template arguments whole: the search for "::" runs backwards from
// the '<', so "forge::Ref<game::Enemy>" becomes "Ref<game::Enemy>" and not "Enemy>".
std::string ShortName(const std::string& full) {
    size_t angle = full.find('<');
    size_t cut = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Why `path` cannot name an object from the root of its template (or scene), or "".
std::string RefPathProblem(const std::string& path) {
    if (path.empty() || path == ".") return {};
    if (path.front() == '/')
        return "expected a path from the template's root (\"Body/Head\"), got the absolute path " + Quoted(path);
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        // For "Body/Head" the parts are "Body" and then "Head". A trailing or doubled slash yields
        // an empty part, which is refused below, so paths that pass here can be split without
        // empty names.
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return "expected a path inside this template, got \"..\" in " + Quoted(path);
        if (part.empty() || part == ".") return "expected a path of object names, got " + Quoted(path);
        if (slash == std::string::npos) return {};
        start = slash + 1;
    }
}

// An empty path gives one empty part, not an empty list, so callers deal with the paths that mean
// the root before they split.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// Ref fields of a component type are checked against a Transform without one being in a World.
Component& SpareTransform() {
    // Released from its owner, so it lasts for the process. Resolve and CheckCall share this one
    // object to test a field's type and to look up methods, and must not change it.
    static Component* spare = TypeOf<Transform>().create().release();
    return *spare;
}

}  // namespace

// `stack` is held by reference: it is handed on to Content for nested loads, so it has to outlive
// the parser.
TemplateParser::TemplateParser(Content& content, std::string path, std::vector<std::string>& stack)
    : content(content), path(std::move(path)), stack(stack) {
    // The parameter has been moved from by now, so the path is read from the member.
    shown = content.ShownPath(this->path);
}

// Leaves by throwing, so the lines after a failed check may count on the condition it tested.
void TemplateParser::Fail(const JsonPath& where, const std::string& what) const { throw DataError(shown, where, what); }

namespace {
// A file past this many problems is likely not meant for this format at all; listing more
// would only bury the first ones.
constexpr size_t kMaxProblems = 50;
}  // namespace

void TemplateParser::Note(const std::vector<std::string>& found) {
    for (const std::string& problem : found) {
        // With 50 problems stored, the next one is not added: a closing line takes its place and
        // the 51 entries are thrown at once, which ends the parse early. Exactly 50 problems end
        // the normal way, through ThrowProblems.
        if (problems.size() == kMaxProblems) {
            problems.push_back(shown + ": more problems follow; mend these first");
            throw DataError(std::move(problems));
        }
        problems.push_back(problem);
    }
}

void TemplateParser::ThrowProblems() {
    if (!problems.empty()) throw DataError(std::move(problems));
}

namespace {
// Reads each field of a component on its own, so one bad field does not hide the next.
class FieldByField final : public FieldVisitor {
public:
    FieldByField(TemplateParser& parser, JsonFieldReader& reader) : parser(parser), reader(reader) {}
    // Stays set once a field has failed, so FillFields can tell after the walk that the component
    // is not whole even though the walk went on.
    bool failed = false;

    void Bool(const char* n, bool& v) override { Run([&] { reader.Bool(n, v); }); }
    void Int(const char* n, int& v) override { Run([&] { reader.Int(n, v); }); }
    void Int64(const char* n, int64_t& v) override { Run([&] { reader.Int64(n, v); }); }
    void Float(const char* n, float& v) override { Run([&] { reader.Float(n, v); }); }
    void String(const char* n, std::string& v) override { Run([&] { reader.String(n, v); }); }
    void Vec2(const char* n, Vector2& v) override { Run([&] { reader.Vec2(n, v); }); }
    void Vec3(const char* n, Vector3& v) override { Run([&] { reader.Vec3(n, v); }); }
    void Vec4(const char* n, Vector4& v) override { Run([&] { reader.Vec4(n, v); }); }
    void Quat(const char* n, Quaternion& v) override { Run([&] { reader.Quat(n, v); }); }
    void ColorValue(const char* n, Color& v) override { Run([&] { reader.ColorValue(n, v); }); }
    void Enum(const char* n, const EnumField& f) override { Run([&] { reader.Enum(n, f); }); }
    void RefValue(const char* n, const RefField& f) override { Run([&] { reader.RefValue(n, f); }); }
    void List(const char* n, const ListAccess& l) override { Run([&] { reader.List(n, l); }); }
    void Record(const char* n, const RecordAccess& r) override { Run([&] { reader.Record(n, r); }); }
    void Custom(const char* n, const CustomField& c) override { Run([&] { reader.Custom(n, c); }); }
    void Method(const MethodBinding& m) override { reader.Method(m); }
    void BoundedInt(const char* n, int& v, const FieldRange& r) override { Run([&] { reader.BoundedInt(n, v, r); }); }
    void BoundedFloat(const char* n, float& v, const FieldRange& r) override {
        Run([&] { reader.BoundedFloat(n, v, r); });
    }
    void CopyCount(const char* n, int& v, const CustomField& c) override { Run([&] { reader.CopyCount(n, v, c); }); }

private:
    template <class F>
    void Run(F&& read) {
        // Attempt gives false when the read failed; the failure ends here, so the reflect walk
        // moves on to the next field instead of stopping at this one.
        if (!parser.Attempt(read)) failed = true;
    }
    TemplateParser& parser;
    JsonFieldReader& reader;
};
}  // namespace

namespace {
// `j` must be an object, since keys are read from its iterators; callers test that first. It stops
// at the first stray key, so one call reports one problem.
void RejectKeys(const TemplateParser& p, const json& j, const JsonPath& where, const Keys& allowed, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            p.Fail(where.Key(it.key()), "unknown field " + Quoted(it.key()) + " (" + what + " has " + Join(allowed) + ")");
}
}  // namespace

// ---- files -----------------------------------------------------------------------------------

void TemplateParser::ParseTemplate(const json& document, ObjectTree& out) {
    // The tree is filled in place, and a parse that throws leaves it partly built.
    tree = &out;
    scene = false;
    // These two checks stand outside Attempt: when the file has the wrong shape, they throw at
    // once, since nothing below could be read sensibly.
    if (!document.is_object()) Fail({}, "expected an object (the template's root object)" + Got(document));
    if (document.contains("objects"))
        Fail(JsonPath().Key("objects"), "this is a scene file; a template is a single object");
    Attempt([&] { ParseObject(document, {}, -1, true); });
    // The order matters. Refs need the full list of nodes, calls need the targets that the refs
    // resolve to, and the problems are thrown after both so that their findings are included.
    ResolveRefs();
    CheckCalls();
    ThrowProblems();
    // Reached for a tree without problems. It comes last because cloned components do not carry
    // the mark over from their prefab, so it has to be worked out for the finished tree.
    out.MarkRefHolders();
}

void TemplateParser::ParseScene(const json& document, ObjectTree& out) {
    tree = &out;
    scene = true;
    if (!document.is_object() || !document.contains("objects"))
        Fail({}, "expected a scene {\"objects\": [...]}" + Got(document));
    RejectKeys(*this, document, {}, {"objects"}, "a scene");
    const json& objects = document["objects"];
    JsonPath at = JsonPath().Key("objects");
    if (!objects.is_array()) Fail(at, "expected an array of objects" + Got(objects));
    // Root objects are read under separate Attempts, so a broken one does not hide the problems of
    // those after it. Parent -1 makes them roots, and false keeps them from being named after the
    // file.
    for (size_t i = 0; i < objects.size(); ++i) Attempt([&] { ParseObject(objects[i], at.Index(i), -1, false); });
    ResolveRefs();
    CheckCalls();
    ThrowProblems();
    out.MarkRefHolders();
}

// ---- objects ---------------------------------------------------------------------------------

const ContentLimits& TemplateParser::Limits() const { return content.Limits(); }

void TemplateParser::FailBudget(const JsonPath& where) const {
    Fail(where, "more than " + std::to_string(content.Limits().maxObjects) + " objects in one file (objects of nested prefabs count too" +
                    (tree->promisedObjects ? ", and the " + std::to_string(tree->promisedObjects) + " copies its counts ask for)" : ")"));
}

void TemplateParser::ChargeCopies(const CustomField& prefab, int64_t copies, const JsonPath& where) {
    // A copy costs the prefab's objects plus the copies those objects promise in turn. An unset
    // prefab, one whose template has no nodes yet, or a field of another kind costs 1, which also
    // keeps the division below from dividing by zero.
    size_t each = 1;
    if (std::strcmp(prefab.tag, CustomFieldTraits<PrefabRef>::tag) == 0)
        if (auto t = static_cast<const PrefabRef*>(prefab.value)->Get())
            each = std::max<size_t>(1, t->ObjectCount() + t->Tree().promisedObjects);
    size_t limit = content.Limits().maxObjects;
    size_t used = tree->nodes.size() + tree->promisedObjects;
    // With a limit of 1000, 100 nodes, 300 promised objects and 20 objects a copy, room is 600 /
    // 20 = 30: a count of 30 fits and 31 fails. Comparing counts rather than products avoids
    // overflow, and the test for a full budget stops limit - used from wrapping round.
    size_t room = used >= limit ? 0 : (limit - used) / each;
    if (copies < 0 || static_cast<uint64_t>(copies) > room)
        Fail(where, "expected a count from 0 to " + std::to_string(room) + ", got " + std::to_string(copies) + ": " +
                        std::to_string(copies) + " copies of " + std::to_string(each) +
                        " object(s) would pass the budget of " + std::to_string(limit) +
                        " objects for one file with its nested prefabs and the copies its counts ask for");
    // Promised objects are charged now although they are made later; NewNode and CloneTree then
    // see them as used.
    tree->promisedObjects += static_cast<size_t>(copies) * each;
}

uint32_t TemplateParser::NewNode(int32_t parent, const JsonPath& where) {
    // The budget is tested before the node is added, so a file may hold exactly maxObjects but not
    // one more.
    if (tree->nodes.size() + tree->promisedObjects >= content.Limits().maxObjects) FailBudget(where);
    // Adding a node may move the whole vector, so a TreeNode reference taken earlier is invalid
    // after this call. Callers keep the index instead.
    tree->nodes.emplace_back();
    tree->nodes.back().parent = parent;
    // `incomplete` runs parallel to the nodes and grows with them, so it can be indexed by any
    // node made so far.
    incomplete.resize(tree->nodes.size(), false);
    return static_cast<uint32_t>(tree->nodes.size() - 1);
}

// Returns the index of the new object. A throw from here means the caller loses this object or the
// rest of its reading, whereas problems inside its header, components or children are noted and
// reading goes on.
uint32_t TemplateParser::ParseObject(const json& j, const JsonPath& where, int32_t parent, bool fileRoot) {
    if (!j.is_object()) Fail(where, "expected an object" + Got(j));
    // `fileRoot` is not passed on: when a file's root is itself a prefab instance, its name comes
    // from the nested prefab unless the instance gives one.
    if (j.contains("prefab")) return ParsePrefabInstance(j, where, parent);
    RejectKeys(*this, j, where, kObjectKeys, "an object");
    // The node is made before its children are read, which gives the order the tree promises: a
    // parent's index is lower than those of its children.
    uint32_t node = NewNode(parent, where);
    // A prefab's root is named after its file unless it says otherwise.
    tree->nodes[node].name = fileRoot ? std::filesystem::path(path).stem().string() : "GameObject";
    // A bad header does not mark the object incomplete, because the mark stands for a component or
    // child that was lost.
    Attempt([&] { ReadHeader(j, where, node); });
    // Reads one component or child and marks the object if that fails. ResolveRefs looks at the
    // mark to keep quiet about refs to a component that was left out because of its own errors.
    auto part = [&](auto&& read) {
        if (!Attempt(read)) incomplete[node] = true;
    };
    if (auto it = j.find("components"); it != j.end()) {
        JsonPath at = where.Key("components");
        if (!it->is_array()) {
            part([&] { Fail(at, "expected an array of components" + Got(*it)); });
        } else {
            for (size_t i = 0; i < it->size(); ++i) part([&] { ParseComponent((*it)[i], at.Index(i), node); });
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        JsonPath at = where.Key("children");
        if (!it->is_array()) {
            part([&] { Fail(at, "expected an array of objects" + Got(*it)); });
        } else {
            for (size_t i = 0; i < it->size(); ++i)
                part([&] { ParseObject((*it)[i], at.Index(i), static_cast<int32_t>(node), false); });
        }
    }
    return node;
}

// Shared by plain objects, prefab instances and overrides. Keys that are absent leave the node as
// it is, so a new node keeps its defaults and a cloned one keeps the prefab's values. The first
// bad value ends the reading.
void TemplateParser::ReadHeader(const json& j, const JsonPath& where, uint32_t node) {
    // This reference holds because nothing in the method adds nodes.
    TreeNode& n = tree->nodes[node];
    if (auto it = j.find("name"); it != j.end()) {
        std::string name = JsonFieldReader::ReadString(*this, *it, where.Key("name"));
        // A name with a slash could not be reached by a ref, as paths are cut at slashes before
        // names are compared.
        if (name.find('/') != std::string::npos)
            Fail(where.Key("name"), "expected a name without '/' (refs use '/' between names)" + Got(*it));
        n.name = std::move(name);
    }
    if (auto it = j.find("tag"); it != j.end()) {
        std::string tag = JsonFieldReader::ReadString(*this, *it, where.Key("tag"));
        if (tag.empty()) Fail(where.Key("tag"), "expected a tag name" + Got(*it));
        n.tag = std::move(tag);
    }
    if (auto it = j.find("layer"); it != j.end())
        n.layer = static_cast<int>(JsonFieldReader::ReadInteger(*this, *it, where.Key("layer"), 0, 31));
    if (auto it = j.find("active"); it != j.end()) n.active = JsonFieldReader::ReadBool(*this, *it, where.Key("active"));
    if (auto it = j.find("position"); it != j.end())
        n.position = JsonFieldReader::ReadVec3(*this, *it, where.Key("position"));
    if (auto it = j.find("rotation"); it != j.end())
        n.rotation = JsonFieldReader::ReadRotation(*this, *it, where.Key("rotation"));
    if (auto it = j.find("scale"); it != j.end()) {
        // One number scales evenly.
        if (it->is_number()) n.scale = Vector3(JsonFieldReader::ReadFloat(*this, *it, where.Key("scale")));
        else n.scale = JsonFieldReader::ReadVec3(*this, *it, where.Key("scale"));
    }
}

// On return the type is known, is not Transform and has a create function, so ParseComponent can
// call it without a test.
const ComponentType& TemplateParser::ComponentTypeNamed(const json& entry, const JsonPath& where) const {
    if (!entry.is_object()) Fail(where, "expected a component {\"type\": \"Name\", ...}" + Got(entry));
    const char* key = TypeKeyOf(entry);
    auto it = entry.find(key);
    if (it == entry.end()) Fail(where, "expected \"type\": the component's type name");
    JsonPath at = where.Key(key);
    std::string name = JsonFieldReader::ReadString(*this, *it, at);
    if (name == "Transform")
        Fail(at, "\"Transform\" may not be listed: every object has its own (set position, rotation and scale "
                 "on the object)");
    const ComponentType* type = ComponentRegistry::Get().Find(name);
    if (!type) Fail(at, "unknown component type " + Quoted(name));
    if (!type->create) Fail(at, name + " cannot be made from data (it has no default constructor)");
    return *type;
}

void TemplateParser::ParseComponent(const json& entry, const JsonPath& where, uint32_t node) {
    const ComponentType& type = ComponentTypeNamed(entry, where);
    TreeComponent tc;
    tc.type = &type;
    // The component is built in a local and joins the node once it is whole, so a failed one
    // leaves no half-filled entry behind.
    tc.prototype = type.create();
    if (auto it = entry.find("enabled"); it != entry.end())
        tc.enabled = JsonFieldReader::ReadBool(*this, *it, where.Key("enabled"));
    // Calls in the component's event lists wait to be checked once the whole file is read; a
    // component left out goes with its lists, so its calls go too.
    const size_t firstCall = calls.size();
    // A pending call holds a pointer to a list inside the prototype, which is destroyed when this
    // throws. If 4 calls were waiting and this component added 2, the list is cut back to 4.
    // Pending refs may stay, since they hold target numbers and no pointer into the component.
    try {
        FillFields(*tc.prototype, type, entry, where);
    } catch (...) {
        calls.erase(calls.begin() + static_cast<std::ptrdiff_t>(firstCall), calls.end());
        throw;
    }
    // Moving the entry moves the owning pointer and not the prototype, so pointers that pending
    // calls hold into that object stay valid.
    tree->nodes[node].components.push_back(std::move(tc));
}

// Fills a new component or overrides a cloned one. The three checks run even if an earlier one
// failed, so field errors, unknown keys and budget errors are gathered in one go.
void TemplateParser::FillFields(Component& component, const ComponentType& type, const json& j, const JsonPath& where) {
    JsonFieldReader reader(*this, j, where);
    FieldByField fields(*this, reader);
    type.reflect(component, fields);
    const bool unknown = !Attempt([&] {
        reader.RejectUnknown(type.name, std::string_view(TypeKeyOf(j)) == "component" ? kNamedComponentKeys
                                                                                      : kComponentKeys);
    });
    // Counts of copies are charged once every field is read, so each knows its template.
    const bool overBudget = !Attempt([&] { reader.ChargeCopies(); });
    // The problems are noted; the component is still left out, so nothing cites it as whole.
    if (fields.failed || unknown || overBudget) throw DataError(std::vector<std::string>{});
}

// ---- nested prefabs --------------------------------------------------------------------------

uint32_t TemplateParser::ParsePrefabInstance(const json& j, const JsonPath& where, int32_t parent) {
    // This method runs under the caller's Attempt, so a Fail here ends the reading of the
    // instance, including overrides and children not yet reached.
    RejectKeys(*this, j, where, kInstanceKeys, "a prefab instance");
    JsonPath at = where.Key("prefab");
    std::string prefab = ReadContentPath(j["prefab"], at);
    // The stack lists the templates being loaded, outermost first. If it holds a, b, c and the
    // prefab named is b, the message shows "b -> c -> b"; a is left out because it is not part of
    // the loop.
    auto first = std::find(stack.begin(), stack.end(), prefab);
    if (first != stack.end()) {
        std::string chain;
        for (auto it = first; it != stack.end(); ++it) chain += *it + " -> ";
        Fail(at, "prefab cycle: " + chain + prefab);
    }
    if (static_cast<int>(stack.size()) >= content.Limits().maxPrefabNesting)
        Fail(at, "prefabs nest more than " + std::to_string(content.Limits().maxPrefabNesting) + " deep");
    // The tree is copied straight away, so the template must be complete. That is why a prefab on
    // the stack is refused here, while a prefab field may point at one.
    std::shared_ptr<const Template> inner = content.TemplateFor(prefab, stack, false, nullptr);
    // The clone takes the indexes from `base` up to but not including `end`, with its root at
    // `base`. The override search stays in that range.
    uint32_t base = CloneTree(inner->Tree(), parent, where);
    uint32_t end = static_cast<uint32_t>(tree->nodes.size());
    // The instance's own header is laid over the clone's root. Renaming the root here cannot upset
    // the override paths, since they start below it.
    ReadHeader(j, where, base);
    if (auto it = j.find("components"); it != j.end()) OverrideComponents(*it, where.Key("components"), base);
    if (auto it = j.find("overrides"); it != j.end()) {
        JsonPath ow = where.Key("overrides");
        if (!it->is_object()) Fail(ow, "expected an object {\"Child/Path\": {...}}" + Got(*it));
        // Paths name the prefab's objects as the prefab names them, before any rename here.
        std::vector<std::pair<uint32_t, const json*>> targets;
        // Finding and changing are two separate passes. Take overrides for "A", which renames it
        // to "B", and for "B": in a single pass the second path would meet two siblings named "B"
        // and be called ambiguous.
        for (auto o = it->begin(); o != it->end(); ++o) {
            JsonPath ot = ow.Key(o.key());
            std::string problem = RefPathProblem(o.key());
            if (!problem.empty()) Fail(ot, problem);
            if (o.key().empty() || o.key() == ".")
                Fail(ot, "expected the path of one of the prefab's objects (set the root's fields next to \"prefab\")");
            uint32_t node = base;
            for (const std::string& part : Split(o.key())) {
                uint32_t found = 0, count = 0;
                // Starting at node + 1 is enough because children have higher indexes than their
                // parent. Matches are counted to the end of the range, so a duplicate sibling name
                // is reported instead of the first one being taken.
                for (uint32_t k = node + 1; k < end; ++k)
                    if (tree->nodes[k].parent == static_cast<int32_t>(node) && tree->nodes[k].name == part) {
                        if (count++ == 0) found = k;
                    }
                if (count == 0) Fail(ot, "the prefab " + prefab + " has no object " + Quoted(o.key()));
                if (count > 1) Fail(ot, Quoted(o.key()) + " is ambiguous: the prefab has " + std::to_string(count) +
                                            " objects named " + Quoted(part) + " there");
                node = found;
            }
            if (!o.value().is_object()) Fail(ot, "expected an object of overrides" + Got(o.value()));
            RejectKeys(*this, o.value(), ot, kOverrideKeys, "an override");
            targets.emplace_back(node, &o.value());
        }
        size_t i = 0;
        // Walks the same unchanged JSON object again, so the i-th entry here is the one that
        // filled targets[i].
        for (auto o = it->begin(); o != it->end(); ++o, ++i) {
            JsonPath ot = ow.Key(o.key());
            ReadHeader(*targets[i].second, ot, targets[i].first);
            if (auto c = targets[i].second->find("components"); c != targets[i].second->end())
                OverrideComponents(*c, ot.Key("components"), targets[i].first);
        }
    }
    // Added children follow the clone in the node list and hang under its root. They are read
    // after the overrides, so an override path cannot pick one of them.
    if (auto it = j.find("children"); it != j.end()) {
        JsonPath ct = where.Key("children");
        if (!it->is_array()) Fail(ct, "expected an array of objects" + Got(*it));
        for (size_t i = 0; i < it->size(); ++i)
            if (!Attempt([&] { ParseObject((*it)[i], ct.Index(i), static_cast<int32_t>(base), false); }))
                incomplete[base] = true;
    }
    return base;
}

uint32_t TemplateParser::CloneTree(const ObjectTree& inner, int32_t parent, const JsonPath& where) {
    size_t base = tree->nodes.size();
    // Nodes and promised copies of both trees are added up before anything is cloned, so an
    // instance over the budget fails without leaving part of itself in the tree.
    if (base + tree->promisedObjects + inner.nodes.size() + inner.promisedObjects > content.Limits().maxObjects)
        FailBudget(where);
    // The counts inside the prefab apply to this copy too, so two instances of one prefab are
    // charged twice.
    tree->promisedObjects += inner.promisedObjects;
    tree->nodes.reserve(base + inner.nodes.size());
    incomplete.resize(base + inner.nodes.size(), false);
    // Nodes are copied member by member because a component owns its prototype through a
    // unique_ptr, which cannot be copied. Keeping the source order keeps parents ahead of children
    // and makes the index shift below a plain addition.
    for (const TreeNode& src : inner.nodes) {
        TreeNode n;
        n.name = src.name;
        n.tag = src.tag;
        n.layer = src.layer;
        n.active = src.active;
        n.position = src.position;
        n.rotation = src.rotation;
        n.scale = src.scale;
        // With base 5, a node whose parent was 2 now has parent 7. The prefab's root had -1 and
        // takes the parent given by the caller, which is itself -1 when the instance is a root.
        n.parent = src.parent < 0 ? parent : static_cast<int32_t>(base) + src.parent;
        for (const TreeComponent& sc : src.components) {
            TreeComponent c;
            c.type = sc.type;
            c.enabled = sc.enabled;
            // The clone gets its own prototype, so overrides can write to it without changing the
            // template that other files share.
            c.prototype = sc.type->create();
            FieldCopier copier(c.prototype.get(), sc.prototype.get());
            sc.type->reflect(*c.prototype, copier);
            // The prefab's Refs name its own objects, which now sit `base` places further on.
            auto rebase = [&](const RefField& f) {
                if (!ObjectTree::IsTreeRef(*f.index, *f.generation)) return;
                RefTarget t = inner.targets[ObjectTree::TreeRefTarget(*f.index)];
                t.node += static_cast<uint32_t>(base);
                // The field gets a new number in this tree's table, as the old one counts in the
                // prefab's. With base 5 and 8 targets here, a ref to node 2, component 1 becomes
                // target 8: node 7, component 1. The component index stays, since components are
                // copied in order.
                ObjectTree::SetTreeRef(*f.index, *f.generation, static_cast<uint32_t>(tree->targets.size()));
                tree->targets.push_back(t);
            };
            RefWalker<decltype(rebase)> walker(rebase);
            sc.type->reflect(*c.prototype, walker);
            n.components.push_back(std::move(c));
        }
        tree->nodes.push_back(std::move(n));
    }
    return static_cast<uint32_t>(base);
}

void TemplateParser::OverrideComponents(const json& list, const JsonPath& where, uint32_t node) {
    if (!list.is_array()) Fail(where, "expected an array of component overrides" + Got(list));
    // Guards against two entries for one type, where the second would overwrite the first. Types
    // are compared by address, which is also how the components are matched below.
    std::vector<const ComponentType*> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        JsonPath at = where.Index(i);
        const ComponentType& type = ComponentTypeNamed(list[i], at);
        if (std::find(seen.begin(), seen.end(), &type) != seen.end()) Fail(at.Key("type"), type.name + " is overridden twice");
        seen.push_back(&type);
        TreeComponent* match = nullptr;
        // The loop counts past the first match, because an override names a component by type
        // alone: none or two of that type on the object are both errors, and exactly one is what
        // the code below relies on.
        int count = 0;
        for (TreeComponent& tc : tree->nodes[node].components)
            if (tc.type == &type && count++ == 0) match = &tc;
        const std::string& object = tree->nodes[node].name;
        if (count == 0) Fail(at.Key("type"), "the prefab's object " + Quoted(object) + " has no " + type.name + " to override");
        if (count > 1)
            Fail(at.Key("type"), "the prefab's object " + Quoted(object) + " has " + std::to_string(count) + " " +
                                     type.name + " components; an override picks one by its type");
        if (auto it = list[i].find("enabled"); it != list[i].end())
            match->enabled = JsonFieldReader::ReadBool(*this, *it, at.Key("enabled"));
        // Writes into the prototype already in the tree. Unlike in ParseComponent, a failure does
        // not destroy it, so calls recorded on the way keep valid list pointers and need no
        // cleanup.
        FillFields(*match->prototype, type, list[i], at);
    }
}

// ---- custom fields ---------------------------------------------------------------------------

std::string TemplateParser::ReadContentPath(const json& value, const JsonPath& where) const {
    std::string p = JsonFieldReader::ReadString(*this, value, where);
    std::string problem;
    // The resolved file is just a check here. The path goes back as it was written, and that text
    // is what gets compared with the loading stack.
    if (content.ResolveFile(p, problem).empty()) Fail(where, problem);
    return p;
}

void TemplateParser::ReadCustom(const json& value, const JsonPath& where, const CustomField& field) {
    // The tag says what the untyped value pointer really is, so each cast must stay paired with
    // its own tag. The text is compared rather than the address, since equal literals need not
    // share one.
    if (std::strcmp(field.tag, CustomFieldTraits<EventList>::tag) == 0)
        ReadEventList(*static_cast<EventList*>(field.value), value, where);
    else if (std::strcmp(field.tag, CustomFieldTraits<PrefabRef>::tag) == 0)
        ReadPrefabRef(*static_cast<PrefabRef*>(field.value), value, where);
    else if (std::strcmp(field.tag, "forge.Asset") == 0)
        ReadAsset(*static_cast<AssetHandle*>(field.value), value, where);
    else
        Fail(where, std::string("this field's type (") + field.tag + ") cannot be set from data");
}

void TemplateParser::ReadPrefabRef(PrefabRef& prefab, const json& value, const JsonPath& where) {
    // Null clears the field, which lets an override remove a prefab that the cloned component had
    // set.
    if (value.is_null()) {
        prefab = PrefabRef();
        return;
    }
    const json* p = &value;
    JsonPath at = where;
    if (value.is_object()) {
        RejectKeys(*this, value, where, {"prefab"}, "a prefab field");
        if (!value.contains("prefab")) Fail(where, "expected {\"prefab\": \"prefabs/name.json\"}" + Got(value));
        p = &value["prefab"];
        at = where.Key("prefab");
    } else if (!value.is_string()) {
        Fail(where, "expected a prefab path \"prefabs/name.json\", {\"prefab\": path} or null" + Got(value));
    }
    std::string file = ReadContentPath(*p, at);
    // A template already being loaded is taken from where it is and starts no deeper load, so the
    // nesting limit applies just to the others.
    bool loading = std::find(stack.begin(), stack.end(), file) != stack.end();
    if (!loading && static_cast<int>(stack.size()) >= content.Limits().maxPrefabNesting)
        Fail(at, "prefabs name one another more than " + std::to_string(content.Limits().maxPrefabNesting) + " deep");
    // A prefab field may name its own template or one that names it back: that template is
    // returned still being filled, and is complete before anything can copy it.
    prefab = PrefabRef(content.TemplateFor(file, stack, true, nullptr));
}

void TemplateParser::ReadAsset(AssetHandle& asset, const json& value, const JsonPath& where) {
    if (value.is_null()) {
        asset.Reset();
        return;
    }
    std::string kindName = asset.Kind();
    const AssetKinds::Kind* kind = AssetKinds::Get().Find(kindName);
    if (!kind) Fail(where, "no loader is registered for " + kindName + " assets");
    // The loaded object travels as a pointer to void, which carries no type, so the kind's type
    // has to be matched with the field's before anything is assigned.
    if (*kind->type != asset.Type()) Fail(where, "the loader of " + kindName + " assets makes another type");
    const json* p = &value;
    JsonPath at = where;
    if (value.is_object()) {
        // The key in the object form is the kind's own name: a kind named "sound" would be written
        // {"sound": path}.
        RejectKeys(*this, value, where, {kindName}, ("a " + kindName + " field").c_str());
        if (!value.contains(kindName)) Fail(where, "expected {\"" + kindName + "\": path}" + Got(value));
        p = &value[kindName];
        at = where.Key(kindName);
    } else if (!value.is_string()) {
        Fail(where, "expected a " + kindName + " path, {\"" + kindName + "\": path} or null" + Got(value));
    }
    // Built-in names are tried before files, so a built-in hides a file of the same name. A null
    // result means the name is not built in, and it is then read as a path. A value that is not a
    // string falls through too and gets its error there.
    if (kind->builtin && p->is_string()) {
        const std::string& name = p->get_ref<const std::string&>();
        if (std::shared_ptr<const void> made = kind->builtin(name)) {
            asset.Assign(name, std::move(made));
            return;
        }
    }
    std::string file = ReadContentPath(*p, at);
    std::string problem;
    std::shared_ptr<const void> object = content.AssetFor(*kind, file, problem);
    if (!object) Fail(at, problem);
    asset.Assign(file, std::move(object));
}

void TemplateParser::ReadEventList(EventList& list, const json& value, const JsonPath& where) {
    // Emptied first, so an override replaces the prefab's calls instead of adding to them; null
    // therefore leaves an empty list.
    list.calls.clear();
    if (value.is_null()) return;
    if (!value.is_array())
        Fail(where, "expected a list of calls [{\"target\": {\"ref\": ...}, \"component\": ..., \"method\": ...}]" +
                        Got(value));
    for (size_t i = 0; i < value.size(); ++i) {
        const json& e = value[i];
        JsonPath at = where.Index(i);
        if (!e.is_object()) Fail(at, "expected a call {\"target\": ..., \"method\": ...}" + Got(e));
        // The "service" key decides the form. A service call has no target object, so it takes a
        // path of its own and records no pending ref.
        if (e.contains("service")) {
            ReadServiceCall(list, e, at);
            continue;
        }
        RejectKeys(*this, e, at, {"target", "component", "method", "args"}, "a call");
        auto target = e.find("target");
        if (target == e.end())
            Fail(at, "expected \"target\": {\"ref\": ...}, the object whose method to call, or \"service\": a scene "
                     "service's name");
        JsonPath tw = at.Key("target");
        if (!target->is_object() || !target->contains("ref"))
            Fail(tw, "expected a ref {\"ref\": \"path/from/the/root\"}" + Got(*target));
        auto [methodName, args] = ReadCallMethod(e, at);
        std::string component, targetComponent;
        if (auto c = e.find("component"); c != e.end())
            component = JsonFieldReader::ReadString(*this, *c, at.Key("component"));
        if (auto c = target->find("component"); c != target->end())
            targetComponent = JsonFieldReader::ReadString(*this, *c, tw.Key("component"));
        // The component may be named on the call, in its target, or in both if they agree. `cw`
        // follows whichever one is used, so a later error points at the text the author wrote.
        if (!component.empty() && !targetComponent.empty() && component != targetComponent)
            Fail(at.Key("component"), "the call names " + component + " but its target names " + targetComponent);
        JsonPath cw = at.Key("component");
        if (component.empty()) {
            component = targetComponent;
            cw = tw.Key("component");
        }
        if (component.empty()) Fail(at, "expected \"component\": the type of the component whose method to call");
        // Transform is let through by name without asking the registry, because Resolve treats
        // that name as a case of its own.
        if (!ComponentRegistry::Get().Find(component) && component != "Transform")
            Fail(cw, "unknown component type " + Quoted(component));
        uint32_t id = AddPendingRef(*target, tw, false, &RefAccepts<Component>, "forge::Component", component, cw);
        list.calls.emplace_back();
        // The target may not have been read yet, so the field takes the number of its entry in the
        // target table; ResolveRefs fills in the entry later.
        auto mark = [id](const RefField& f) { ObjectTree::SetTreeRef(*f.index, *f.generation, id); };
        RefWalker<decltype(mark)> marker(mark);
        ReflectAdapter::VisitValue(marker, "target", list.calls.back().target);
        // The call is recorded by its index in the list and not by address, since adding the next
        // call may move the elements.
        calls.push_back(PendingCall{&list, list.calls.size() - 1, id, nullptr, methodName, args, at});
    }
}

std::pair<std::string, const json*> TemplateParser::ReadCallMethod(const json& e, const JsonPath& at) {
    auto method = e.find("method");
    if (method == e.end()) Fail(at, "expected \"method\": the name of the method to call");
    std::string methodName = JsonFieldReader::ReadString(*this, *method, at.Key("method"));
    // Points into the JSON document, which must stay alive until CheckCalls has run. Null means no
    // "args" key: it counts as zero arguments just like an empty array, but the error is then
    // placed at "method".
    const json* args = nullptr;
    if (auto a = e.find("args"); a != e.end()) {
        if (!a->is_array()) Fail(at.Key("args"), "expected an array of arguments" + Got(*a));
        args = &*a;
    }
    return {methodName, args};
}

void TemplateParser::ReadServiceCall(EventList& list, const json& e, const JsonPath& at) {
    RejectKeys(*this, e, at, {"service", "method", "args"}, "a service call");
    std::string name = JsonFieldReader::ReadString(*this, e["service"], at.Key("service"));
    const Service* service = ServiceRegistry::Get().Find(name);
    if (!service)
        Fail(at.Key("service"), "unknown service " + Quoted(name) + " (services: " + Join(ServiceRegistry::Get().Names()) + ")");
    auto [methodName, args] = ReadCallMethod(e, at);
    list.calls.emplace_back();
    list.calls.back().service = service;
    // The target number 0 is a filler: CheckCalls and CheckCall look at the service first and do
    // not read it.
    PendingCall pending{&list, list.calls.size() - 1, 0, service, methodName, args, at};
    calls.push_back(std::move(pending));
}

// ---- refs ------------------------------------------------------------------------------------

void TemplateParser::ReadRef(const json& value, const JsonPath& where, const RefField& field) {
    if (value.is_null()) {
        field.Set(nullptr);
        return;
    }
    if (!value.is_object() || !value.contains("ref"))
        Fail(where, "expected a ref {\"ref\": \"path/from/the/root\"} or null" + Got(value));
    uint32_t id = AddPendingRef(value, where, field.targetIsGameObject, field.accepts, field.targetType, "", {});
    // Target 3, for example, is stored as index 0x80000003 with generation 0xFFFFFFFF, which marks
    // the field as a ref into the tree rather than to a live object.
    ObjectTree::SetTreeRef(*field.index, *field.generation, id);
}

// Reserves an entry in the target table and returns its number, leaving the path to be resolved
// later. `ref` must be an object that has the key "ref", as it is read below without a test. A
// component passed by the caller takes precedence over one written in the ref.
uint32_t TemplateParser::AddPendingRef(const json& ref, const JsonPath& where, bool wantsGameObject,
                                       bool (*accepts)(const Object*), const std::string& targetType,
                                       const std::string& component, const JsonPath& componentWhere) {
    RejectKeys(*this, ref, where, {"ref", "component"}, "a ref");
    PendingRef p;
    p.path = JsonFieldReader::ReadString(*this, ref["ref"], where.Key("ref"));
    std::string problem = RefPathProblem(p.path);
    if (!problem.empty()) Fail(where.Key("ref"), problem);
    p.component = component;
    p.componentWhere = componentWhere;
    if (auto c = ref.find("component"); c != ref.end() && component.empty()) {
        p.component = JsonFieldReader::ReadString(*this, *c, where.Key("component"));
        p.componentWhere = where.Key("component");
    }
    // What the field can hold is stored with the path, because the field itself is out of reach by
    // the time the ref is resolved.
    p.wantsGameObject = wantsGameObject;
    p.accepts = accepts;
    p.targetType = targetType;
    p.where = where;
    p.target = static_cast<uint32_t>(tree->targets.size());
    tree->targets.emplace_back();
    refs.push_back(std::move(p));
    return refs.back().target;
}

void TemplateParser::BuildChildLists() {
    // Rebuilt from the parent indexes, so siblings end up in node order. The lists are a snapshot:
    // a node added afterwards would not be found by FindObject.
    children.assign(tree->nodes.size(), {});
    roots.clear();
    for (uint32_t i = 0; i < tree->nodes.size(); ++i) {
        int32_t p = tree->nodes[i].parent;
        if (p < 0) roots.push_back(i);
        else children[static_cast<size_t>(p)].push_back(i);
    }
}

uint32_t TemplateParser::FindObject(const std::string& refPath, const JsonPath& where) const {
    const char* scope = scene ? "scene" : "template";
    if (refPath.empty() || refPath == ".") {
        if (scene) Fail(where, "a scene has several root objects: a ref in a scene starts with a root object's name");
        // A template has one root, so the empty path and "." both mean it. ResolveRefs has made
        // sure that `roots` is not empty.
        return roots.front();
    }
    std::vector<std::string> parts = Split(refPath);
    // The search starts one level lower in a template than in a scene: "Body/Head" begins with a
    // child of the template's root, but with a root object in a scene.
    std::vector<uint32_t> level = scene ? roots : children[roots.front()];
    uint32_t current = 0;
    std::string soFar;
    for (const std::string& part : parts) {
        soFar += (soFar.empty() ? "" : "/") + part;
        uint32_t count = 0;
        for (uint32_t k : level)
            if (tree->nodes[k].name == part && count++ == 0) current = k;
        if (count == 0) Fail(where, "no object " + Quoted(refPath) + " in this " + scope);
        if (count > 1)
            Fail(where, Quoted(refPath) + " is ambiguous: " + std::to_string(count) + " objects are at " + Quoted(soFar));
        level = children[current];
    }
    return current;
}

RefTarget TemplateParser::Resolve(const PendingRef& r) {
    uint32_t node = FindObject(r.path, r.where.Key("ref"));
    // Set after the object has been found and before its components are searched. ResolveRefs can
    // thus tell a bad path, where it is still -1, from a missing component.
    resolving = node;
    const TreeNode& n = tree->nodes[node];
    std::string object = r.path.empty() || r.path == "." ? "the root object" : Quoted(r.path);
    std::string wanted = ShortName(r.targetType);
    if (r.wantsGameObject) {
        if (!r.component.empty()) Fail(r.componentWhere, "this field holds a GameObject, not a component");
        return RefTarget{node, RefTarget::kGameObject};
    }
    // Tests a real object, a prototype or the spare Transform, against the field's type; a field
    // without a test takes any component.
    auto fits = [&](Component& c) { return !r.accepts || r.accepts(&c); };
    if (!r.component.empty()) {
        int32_t index = -1;
        Component* c = nullptr;
        if (r.component == "Transform") {
            index = RefTarget::kTransform;
            c = &SpareTransform();
        } else {
            for (size_t k = 0; k < n.components.size() && index < 0; ++k)
                if (n.components[k].type->name == r.component) {
                    // Shifted by one because index 0 is the Transform, which is not in the list:
                    // components[0] becomes 1. CheckCall subtracts it again.
                    index = static_cast<int32_t>(k + 1);
                    c = n.components[k].prototype.get();
                }
        }
        if (index < 0) Fail(r.componentWhere, object + " has no " + r.component);
        if (!fits(*c)) Fail(r.componentWhere, "expected a ref to " + wanted + ", got " + r.component);
        return RefTarget{node, index};
    }
    // Without "component", the first component of the object that the field can hold.
    if (fits(SpareTransform())) return RefTarget{node, RefTarget::kTransform};
    // Reached when the field cannot hold a Transform. The list is searched in order, so with two
    // fitting components the earlier one is taken, without an ambiguity error.
    for (size_t k = 0; k < n.components.size(); ++k)
        if (fits(*n.components[k].prototype)) return RefTarget{node, static_cast<int32_t>(k + 1)};
    Fail(r.where.Key("ref"), object + " has no " + wanted);
}

void TemplateParser::ResolveRefs() {
    BuildChildLists();
    if (roots.empty()) return;  // the root object itself failed: there is nothing to name
    incomplete.resize(tree->nodes.size(), false);
    // Runs parallel to the target table and tells CheckCalls which entries can be used. Entries
    // copied from nested prefabs stay false, which does no harm: pending calls refer to targets
    // recorded from this file.
    resolved.assign(tree->targets.size(), false);
    for (const PendingRef& r : refs) {
        resolving = -1;
        // Caught here rather than by Attempt, because whether the problem is noted at all depends
        // on the object it concerns.
        try {
            tree->targets[r.target] = Resolve(r);
            resolved[r.target] = true;
        } catch (const DataError& e) {
            // An object whose component failed to load lacks it: the ref is not at fault.
            if (resolving >= 0 && incomplete[static_cast<size_t>(resolving)]) continue;
            Note(e.Problems());
        }
    }
}

void TemplateParser::CheckCalls() {
    for (const PendingCall& c : calls) {
        // A call whose target could not be found has been reported as such already.
        if (!c.service && (c.target >= resolved.size() || !resolved[c.target])) continue;
        // Checking a call may append to `refs` and `targets`, but not to `calls`, which this loop
        // is walking.
        Attempt([&] { CheckCall(c); });
    }
}

void TemplateParser::CheckCall(const PendingCall& c) {
    {
        // Transform is the starting choice and stands for target component 0. A target of -1, the
        // object itself, does not occur, since the refs of calls are recorded as wanting a
        // component.
        const ComponentType* type = &TypeOf<Transform>();
        Component* component = &SpareTransform();
        if (c.service) {
            type = &c.service->Type();
            component = &c.service->Prototype();
        } else if (const RefTarget& t = tree->targets[c.target]; t.component > 0) {
            // Target component 2 is components[1], as 0 stands for the Transform.
            const TreeComponent& tc = tree->nodes[t.node].components[static_cast<size_t>(t.component - 1)];
            type = tc.type;
            component = tc.prototype.get();
        }
        // Looked up on a prototype, as no live object exists while a file is being read.
        std::shared_ptr<const MethodBinding> m = EventList::FindMethod(*type, *component, c.method);
        if (!m) {
            std::vector<std::string> names = EventList::MethodNames(*type, *component);
            Fail(c.where.Key("method"), type->name + " has no method " + Quoted(c.method) + " that data can call" +
                                            (names.empty() ? " (it declares none)" : " (its methods: " + Join(names) + ")"));
        }
        // A method takes one argument or none, so comparing the two counts covers both too few and
        // too many, and args[0] is there whenever one is wanted.
        size_t given = c.args ? c.args->size() : 0;
        size_t wanted = m->argKind == MethodArgKind::None ? 0 : 1;
        if (given != wanted) {
            std::string takes = wanted ? std::string("one argument (") + EventList::ArgKindName(m->argKind) + ")"
                                       : std::string("no argument");
            Fail(c.where.Key(c.args ? "args" : "method"),
                 type->name + "." + c.method + " takes " + takes + ", got " + std::to_string(given));
        }
        MethodArg arg;
        if (wanted) {
            const json& v = (*c.args)[0];
            JsonPath at = c.where.Key("args").Index(0);
            switch (m->argKind) {
                case MethodArgKind::Int:
                    // The bounds are those of int, so the cast cannot change the value.
                    arg = static_cast<int>(JsonFieldReader::ReadInteger(*this, v, at, std::numeric_limits<int>::min(),
                                                                        std::numeric_limits<int>::max()));
                    break;
                case MethodArgKind::Float: arg = JsonFieldReader::ReadFloat(*this, v, at); break;
                case MethodArgKind::Bool: arg = JsonFieldReader::ReadBool(*this, v, at); break;
                case MethodArgKind::String: arg = JsonFieldReader::ReadString(*this, v, at); break;
                case MethodArgKind::Ref: {
                    MethodArgRef r;
                    if (!v.is_null()) {
                        if (!v.is_object() || !v.contains("ref"))
                            Fail(at, "expected a ref {\"ref\": \"path/from/the/root\"} or null" + Got(v));
                        uint32_t id = AddPendingRef(v, at, m->refTargetIsGameObject, m->refAccepts,
                                                    m->refTargetType ? m->refTargetType : "forge::Object", "", {});
                        // The pass over pending refs is over by now, so this one is resolved on
                        // the spot; refs.back() is the entry that AddPendingRef has just added. A
                        // null value skips this and leaves the default ref.
                        tree->targets[id] = Resolve(refs.back());
                        ObjectTree::SetTreeRef(r.index, r.generation, id);
                    }
                    arg = r;
                    break;
                }
                case MethodArgKind::None: break;
            }
        }
        // Written last, after the checks, so a call that fails one of them is left without a
        // method or argument. The load then ends in ThrowProblems, and the unfinished list is not
        // used.
        EventList::Call& call = c.list->calls[c.index];
        call.method = std::move(m);
        call.arg = std::move(arg);
    }
}

}  // namespace forge
