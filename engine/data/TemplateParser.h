#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Reflect.h"
#include "engine/data/ContentLimits.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonPath.h"
#include "engine/data/ObjectTree.h"

namespace forge {

class Service;

class AssetHandle;
class Content;
class EventList;
class PrefabRef;

// Turns the JSON of one template or scene file into an ObjectTree, checking everything a copy
// will need: component types, every field's type and range, Refs (resolved once the whole file
// is read, so they may point forwards), event-list methods and their arguments, prefab and
// asset paths. Nested prefabs are expanded into the tree with their overrides applied. Each
// part of a file that stands on its own (an object, a component, a field, a ref, a call) is
// read even when an earlier one failed, so one DataError lists every problem of the file;
// nothing of a failed file reaches a World.
class TemplateParser {
public:
    TemplateParser(Content& content, std::string path, std::vector<std::string>& stack);

    void ParseTemplate(const nlohmann::json& document, ObjectTree& out);
    void ParseScene(const nlohmann::json& document, ObjectTree& out);

    // For the field reader.
    [[noreturn]] void Fail(const JsonPath& where, const std::string& what) const;
    void ReadRef(const nlohmann::json& value, const JsonPath& where, const RefField& field);
    void ReadCustom(const nlohmann::json& value, const JsonPath& where, const CustomField& field);
    // Charges `copies` copies of the template in `prefab` to the file's object budget.
    void ChargeCopies(const CustomField& prefab, int64_t copies, const JsonPath& where);
    const ContentLimits& Limits() const;
    // Runs one part of the file that stands on its own; a problem in it is noted and the rest
    // of the file is read on. False when the part failed.
    template <class F>
    bool Attempt(F&& part);

private:
    // A Ref read from this file, resolved when the whole file is read.
    struct PendingRef {
        uint32_t target = 0;  // its entry in the tree's targets
        std::string path;
        std::string component;  // a component type named by "component", or ""
        bool wantsGameObject = false;
        bool (*accepts)(const Object*) = nullptr;
        std::string targetType;  // what the field holds, for messages
        JsonPath where;
        JsonPath componentWhere;  // where "component" was given
    };
    // An event-list call read from this file, checked once its target is known.
    struct PendingCall {
        EventList* list = nullptr;
        size_t index = 0;
        uint32_t target = 0;
        const Service* service = nullptr;  // a scene service's method instead of target's
        std::string method;
        const nlohmann::json* args = nullptr;
        JsonPath where;
    };

    uint32_t ParseObject(const nlohmann::json& j, const JsonPath& where, int32_t parent, bool fileRoot);
    uint32_t ParsePrefabInstance(const nlohmann::json& j, const JsonPath& where, int32_t parent);
    uint32_t NewNode(int32_t parent, const JsonPath& where);
    uint32_t CloneTree(const ObjectTree& inner, int32_t parent, const JsonPath& where);
    void ReadHeader(const nlohmann::json& j, const JsonPath& where, uint32_t node);
    void ParseComponent(const nlohmann::json& j, const JsonPath& where, uint32_t node);
    void OverrideComponents(const nlohmann::json& list, const JsonPath& where, uint32_t node);
    void FillFields(Component& component, const ComponentType& type, const nlohmann::json& j, const JsonPath& where);
    const ComponentType& ComponentTypeNamed(const nlohmann::json& entry, const JsonPath& where) const;

    void ReadEventList(EventList& list, const nlohmann::json& value, const JsonPath& where);
    // A call's "method" and its "args" array (null when absent).
    std::pair<std::string, const nlohmann::json*> ReadCallMethod(const nlohmann::json& call, const JsonPath& where);
    void ReadServiceCall(EventList& list, const nlohmann::json& call, const JsonPath& where);
    void ReadPrefabRef(PrefabRef& prefab, const nlohmann::json& value, const JsonPath& where);
    void ReadAsset(AssetHandle& asset, const nlohmann::json& value, const JsonPath& where);
    std::string ReadContentPath(const nlohmann::json& value, const JsonPath& where) const;
    uint32_t AddPendingRef(const nlohmann::json& ref, const JsonPath& where, bool wantsGameObject,
                           bool (*accepts)(const Object*), const std::string& targetType, const std::string& component,
                           const JsonPath& componentWhere);

    void BuildChildLists();
    RefTarget Resolve(const PendingRef& ref);
    uint32_t FindObject(const std::string& path, const JsonPath& where) const;
    void ResolveRefs();
    void CheckCalls();
    void CheckCall(const PendingCall& call);
    void Note(const std::vector<std::string>& found);
    // Throws every problem noted, if any.
    void ThrowProblems();

    [[noreturn]] void FailBudget(const JsonPath& where) const;

    Content& content;
    std::string path;
    std::string shown;
    std::vector<std::string>& stack;
    ObjectTree* tree = nullptr;
    bool scene = false;
    std::vector<PendingRef> refs;
    std::vector<PendingCall> calls;
    std::vector<std::vector<uint32_t>> children;  // per node, filled before Refs are resolved
    std::vector<uint32_t> roots;
    std::vector<std::string> problems;
    std::vector<bool> incomplete;  // per node: a component or child of it failed to load
    std::vector<bool> resolved;    // per ref target: its ref was resolved
    int64_t resolving = -1;        // the node the ref being resolved names, once found
};

template <class F>
bool TemplateParser::Attempt(F&& part) {
    try {
        part();
        return true;
    } catch (const DataError& e) {
        Note(e.Problems());
        return false;
    }
}

}  // namespace forge
