// Every kind of bad file is refused with one message naming the file, the place in it and what
// was expected, and leaves nothing behind: no object in the World, no component in memory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ContentDir.h"
#include "TestComponents.h"
#include "engine/data/Content.h"

using datatest::ContentDir;
using forge::Content;

namespace {

// A root with one Gate whose fields are `fields`, and children a Ref can name: "Label" with a
// TextLabel, two siblings called "Twin", and "Player" with a Receiver.
std::string WithGate(const std::string& fields) {
    // The fields are pasted straight after the type, so "Value": 1.5 yields {"type": "Gate",
    // "Value": 1.5} with the pointer /components/0/Value. Empty fields would leave a comma before
    // the brace and make the text a syntax error. The root has no TextLabel, which the row with
    // the ref "" needs.
    return R"({"components": [{"type": "Gate", )" + fields + R"(}],
      "children": [{"name": "Label", "components": [{"type": "TextLabel"}]}, {"name": "Twin"}, {"name": "Twin"},
                   {"name": "Player", "components": [{"type": "Receiver"}]}]})";
}
// Wraps one call object as the single entry of OnOpen, so pointers into it begin with
// /components/0/OnOpen/0. The targets Player and Label come from WithGate.
std::string Call(const std::string& call) { return WithGate(R"("OnOpen": [)" + call + "]"); }

// The prefab the override rows start from. It has a Gate but no TextLabel, and a child Tip but
// none called Nope; adding either would take away the error that OverrideOfMissingComponent or
// OverridePathMissing expects.
const char* kArrow = R"({"name": "Arrow", "components": [{"type": "Gate"}], "children": [{"name": "Tip"}]})";
// Spelled out in the order the loader lists the fields, because the UnknownField row compares the
// whole message. A field added to Gate, renamed or moved has to be changed here too.
const std::string kGateFields = "Type, Value, Big, Ratio, Open, Title, Size, Offset, Weights, Turn, Tint, Display, "
                                "Partner, Pivot, Steps, Points, Tune, Spawn, Sound, OnOpen";

// One row of the table: the files to write, what to load and the exact message expected. Rows are
// brace-initialised by position, so the order of the members matters, and the defaults of the last
// two let a template row stop after its message.
struct BadFile {
    // Doubles as the test's name in gtest, so it has to be unique and made of letters, digits or
    // underscores. The test body also compares it to pick out two special rows.
    std::string label;
    // Pairs of path and text, all written before the load. The file at fault need not be the one
    // loaded: PrefabCycle loads bad.json but its message names b.json, where the circle closes.
    std::vector<std::pair<std::string, std::string>> files;
    // The message after "<content folder>/"; it starts with the path of the file at fault.
    std::string message;
    // Comes before the scene flag, so a scene row has to spell out bad.json to reach it.
    std::string load = "bad.json";
    bool scene = false;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BadFile.
// Without it a failure would show the row as raw bytes instead of its label.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.label; }

// Rows whose text can be written out stand in the list; the two that need generated text are
// appended below it. A message reads file, JSON pointer where there is one, then the problem.
// Indices count from 0, so in StringForInteger the fourth child and its second component give
// /children/3/components/1/Value. A row should hold just one mistake, because the whole text is
// compared and a second mistake could change which one is reported.
std::vector<BadFile> Cases() {
    // Several rows sit just past a limit. 9223372036854775808 is 2^63, one more than Big can hold
    // and far beyond the 32-bit Value. 1e39 fits a double but not a float, so the field's range
    // refuses it, while 1e400 overflows a double and is refused as invalid JSON. HugeString has
    // 65536 + 1 bytes and TooBig 4 * 1024 * 1024 + 1. In Syntax the brace after the comma is the
    // 14th character, hence column 14. A changed limit in the loader means changing these inputs
    // along with their messages.
    std::vector<BadFile> c = {
        {"Syntax", {{"bad.json", R"({"name": "A",})"}},
         "bad.json: /name: invalid JSON at line 1, column 14: syntax error while parsing object key - unexpected '}'; "
         "expected string literal"},
        {"NotAnObject", {{"bad.json", "[1, 2]"}}, "bad.json: expected an object (the template's root object), got an array of 2"},
        {"UnknownObjectField", {{"bad.json", R"({"nmae": "A"})"}},
         "bad.json: /nmae: unknown field \"nmae\" (an object has name, tag, layer, active, position, rotation, scale, "
         "components, children)"},
        {"DuplicateKey", {{"bad.json", R"({"name": "A", "name": "B"})"}}, "bad.json: /name: the field is given twice"},
        {"SceneAsTemplate", {{"bad.json", R"({"objects": []})"}}, "bad.json: /objects: this is a scene file; a template is a single object"},
        {"TemplateAsScene", {{"bad.json", R"({"name": "A"})"}}, "bad.json: expected a scene {\"objects\": [...]}, got an object",
         "bad.json", true},
        {"LayerOutOfRange", {{"bad.json", R"({"layer": 32})"}}, "bad.json: /layer: expected an integer from 0 to 31, got 32"},
        {"NameWithSlash", {{"bad.json", R"({"children": [{"name": "A/B"}]})"}},
         "bad.json: /children/0/name: expected a name without '/' (refs use '/' between names), got \"A/B\""},
        {"TransformListed", {{"bad.json", R"({"components": [{"type": "Transform"}]})"}},
         "bad.json: /components/0/type: \"Transform\" may not be listed: every object has its own (set position, "
         "rotation and scale on the object)"},
        {"UnknownComponent", {{"bad.json", R"({"components": [{"type": "Gat"}]})"}},
         "bad.json: /components/0/type: unknown component type \"Gat\""},
        {"ComponentWithoutType", {{"bad.json", R"({"components": [{"Value": 1}]})"}},
         "bad.json: /components/0: expected \"type\": the component's type name"},
        {"NoDefaultConstructor", {{"bad.json", R"({"components": [{"type": "NeedsArgument"}]})"}},
         "bad.json: /components/0/type: NeedsArgument cannot be made from data (it has no default constructor)"},
        {"UnknownField", {{"bad.json", WithGate(R"("Valu": 3)")}},
         "bad.json: /components/0/Valu: Gate has no field \"Valu\" (its fields: " + kGateFields + ")"},
        {"StringForInteger",
         {{"bad.json", R"({"children": [{}, {}, {}, {"components": [{"type": "TextLabel"}, {"type": "Gate", "Value": "3"}]}]})"}},
         "bad.json: /children/3/components/1/Value: expected an integer, got \"3\""},
        {"FractionForInteger", {{"bad.json", WithGate(R"("Value": 1.5)")}}, "bad.json: /components/0/Value: expected an integer, got 1.5"},
        {"IntegerOutOfRange", {{"bad.json", WithGate(R"("Value": 9223372036854775808)")}},
         "bad.json: /components/0/Value: expected an integer from -2147483648 to 2147483647, got 9223372036854775808"},
        {"Int64OutOfRange", {{"bad.json", WithGate(R"("Big": 9223372036854775808)")}},
         "bad.json: /components/0/Big: expected an integer from -9223372036854775808 to 9223372036854775807, got "
         "9223372036854775808"},
        {"FloatOutOfRange", {{"bad.json", WithGate(R"("Ratio": 1e39)")}},
         "bad.json: /components/0/Ratio: expected a number from -3.4e38 to 3.4e38, got 1e+39"},
        {"NumberBeyondDouble", {{"bad.json", WithGate(R"("Ratio": 1e400)")}},
         "bad.json: /components/0/Ratio: invalid JSON: number overflow parsing '1e400'"},
        {"NumberForBool", {{"bad.json", WithGate(R"("Open": 1)")}}, "bad.json: /components/0/Open: expected true or false, got 1"},
        {"NumberForString", {{"bad.json", WithGate(R"("Title": 3)")}}, "bad.json: /components/0/Title: expected a string, got 3"},
        {"UnknownEnumName", {{"bad.json", WithGate(R"("Type": "Triple")")}},
         "bad.json: /components/0/Type: expected a GateType: one of Additive, Multiplayer (or 0, 5), got \"Triple\""},
        {"UnknownEnumNumber", {{"bad.json", WithGate(R"("Type": 3)")}},
         "bad.json: /components/0/Type: expected a GateType: one of Additive, Multiplayer (or 0, 5), got 3"},
        {"ShortVector", {{"bad.json", WithGate(R"("Offset": [1, 2])")}},
         "bad.json: /components/0/Offset: expected an array of 3 numbers, got an array of 2"},
        {"VectorElement", {{"bad.json", WithGate(R"("Offset": [1, "2", 3])")}},
         "bad.json: /components/0/Offset/1: expected a number, got \"2\""},
        {"ZeroQuaternion", {{"bad.json", WithGate(R"("Turn": [0, 0, 0, 0])")}},
         "bad.json: /components/0/Turn: expected a quaternion of non-zero length, got an array of 4"},
        {"BadColourText", {{"bad.json", WithGate(R"("Tint": "#12345")")}},
         "bad.json: /components/0/Tint: expected a colour [r, g, b, a], [r, g, b], \"#rrggbbaa\" or \"#rrggbb\", got \"#12345\""},
        {"ColourChannel", {{"bad.json", WithGate(R"("Tint": [2, 0, 0])")}},
         "bad.json: /components/0/Tint/0: expected a colour channel from 0 to 1, got 2"},
        {"RecordUnknownField", {{"bad.json", WithGate(R"("Tune": {"sped": 1})")}},
         "bad.json: /components/0/Tune/sped: Tuning has no field \"sped\" (its fields: speed, count, anchor)"},
        {"ListNotArray", {{"bad.json", WithGate(R"("Steps": 3)")}}, "bad.json: /components/0/Steps: expected an array, got 3"},
        {"ListElement", {{"bad.json", WithGate(R"("Steps": [1, true])")}},
         "bad.json: /components/0/Steps/1: expected an integer, got true"},
        {"RefNotObject", {{"bad.json", WithGate(R"("Display": "Label")")}},
         "bad.json: /components/0/Display: expected a ref {\"ref\": \"path/from/the/root\"} or null, got \"Label\""},
        {"DanglingRef", {{"bad.json", WithGate(R"("Display": {"ref": "Lable"})")}},
         "bad.json: /components/0/Display/ref: no object \"Lable\" in this template"},
        {"DanglingDeepRef", {{"bad.json", WithGate(R"("Partner": {"ref": "Label/Inner"})")}},
         "bad.json: /components/0/Partner/ref: no object \"Label/Inner\" in this template"},
        {"DanglingRefInList", {{"bad.json", WithGate(R"("Points": [{"ref": "Label"}, {"ref": "X"}])")}},
         "bad.json: /components/0/Points/1/ref: no object \"X\" in this template"},
        {"AmbiguousRef", {{"bad.json", WithGate(R"("Partner": {"ref": "Twin"})")}},
         "bad.json: /components/0/Partner/ref: \"Twin\" is ambiguous: 2 objects are at \"Twin\""},
        {"RefLeavesTemplate", {{"bad.json", WithGate(R"("Display": {"ref": "../Label"})")}},
         "bad.json: /components/0/Display/ref: expected a path inside this template, got \"..\" in \"../Label\""},
        {"AbsoluteRef", {{"bad.json", WithGate(R"("Display": {"ref": "/Label"})")}},
         "bad.json: /components/0/Display/ref: expected a path from the template's root (\"Body/Head\"), got the "
         "absolute path \"/Label\""},
        {"RefUnknownKey", {{"bad.json", WithGate(R"("Display": {"ref": "Label", "comp": "TextLabel"})")}},
         "bad.json: /components/0/Display/comp: unknown field \"comp\" (a ref has ref, component)"},
        {"RefToObjectWithoutTheType", {{"bad.json", WithGate(R"("Display": {"ref": ""})")}},
         "bad.json: /components/0/Display/ref: the root object has no TextLabel"},
        {"RefComponentMissing", {{"bad.json", WithGate(R"("Display": {"ref": "Label", "component": "Gate"})")}},
         "bad.json: /components/0/Display/component: \"Label\" has no Gate"},
        {"RefComponentOfWrongType", {{"bad.json", WithGate(R"("Display": {"ref": ".", "component": "Gate"})")}},
         "bad.json: /components/0/Display/component: expected a ref to TextLabel, got Gate"},
        {"GameObjectRefWithComponent", {{"bad.json", WithGate(R"("Partner": {"ref": "Label", "component": "TextLabel"})")}},
         "bad.json: /components/0/Partner/component: this field holds a GameObject, not a component"},
        {"PrefabLeavesContent", {{"bad.json", R"({"children": [{"prefab": "../outside.json"}]})"}},
         "bad.json: /children/0/prefab: expected a path inside the content folder, got \"..\" in \"../outside.json\""},
        {"PrefabAbsolute", {{"bad.json", R"({"children": [{"prefab": "/etc/passwd"}]})"}},
         "bad.json: /children/0/prefab: expected a path relative to the content folder, got the absolute path \"/etc/passwd\""},
        {"PrefabUrl", {{"bad.json", R"({"children": [{"prefab": "file:///etc/passwd"}]})"}},
         "bad.json: /children/0/prefab: expected a path under the content folder, got a URL or drive \"file:///etc/passwd\""},
        {"PrefabBackslash", {{"bad.json", R"({"children": [{"prefab": "prefabs\\arrow.json"}]})"}},
         "bad.json: /children/0/prefab: expected '/' between the parts of a path, got a backslash in \"prefabs\\arrow.json\""},
        {"PrefabMissing", {{"bad.json", R"({"children": [{"prefab": "prefabs/missing.json"}]})"}},
         "bad.json: /children/0/prefab: file not found: {root}/prefabs/missing.json"},
        {"PrefabCycle",
         {{"bad.json", R"({"children": [{"prefab": "b.json"}]})"}, {"b.json", R"({"children": [{"prefab": "bad.json"}]})"}},
         "b.json: /children/0/prefab: prefab cycle: bad.json -> b.json -> bad.json"},
        {"PrefabContainsItself", {{"bad.json", R"({"prefab": "bad.json"})"}}, "bad.json: /prefab: prefab cycle: bad.json -> bad.json"},
        {"PrefabFieldLeavesContent", {{"bad.json", WithGate(R"("Spawn": "../x.json")")}},
         "bad.json: /components/0/Spawn: expected a path inside the content folder, got \"..\" in \"../x.json\""},
        {"PrefabFieldNotAPath", {{"bad.json", WithGate(R"("Spawn": 3)")}},
         "bad.json: /components/0/Spawn: expected a prefab path \"prefabs/name.json\", {\"prefab\": path} or null, got 3"},
        {"PrefabFieldBrokenTarget", {{"bad.json", WithGate(R"("Spawn": "broken.json")")}, {"broken.json", R"({"tag": ""})"}},
         "broken.json: /tag: expected a tag name, got \"\""},
        {"OverrideOfMissingComponent",
         {{"arrow.json", kArrow}, {"bad.json", R"({"prefab": "arrow.json", "components": [{"type": "TextLabel"}]})"}},
         "bad.json: /components/0/type: the prefab's object \"Arrow\" has no TextLabel to override"},
        {"OverrideTwice",
         {{"arrow.json", kArrow}, {"bad.json", R"({"prefab": "arrow.json", "components": [{"type": "Gate"}, {"type": "Gate"}]})"}},
         "bad.json: /components/1/type: Gate is overridden twice"},
        {"OverrideFieldWrong",
         {{"arrow.json", kArrow}, {"bad.json", R"({"prefab": "arrow.json", "components": [{"type": "Gate", "Value": "x"}]})"}},
         "bad.json: /components/0/Value: expected an integer, got \"x\""},
        {"OverridePathMissing", {{"arrow.json", kArrow}, {"bad.json", R"({"prefab": "arrow.json", "overrides": {"Nope": {}}})"}},
         "bad.json: /overrides/Nope: the prefab arrow.json has no object \"Nope\""},
        {"OverrideUnknownKey",
         {{"arrow.json", kArrow}, {"bad.json", R"({"prefab": "arrow.json", "overrides": {"Tip": {"children": []}}})"}},
         "bad.json: /overrides/Tip/children: unknown field \"children\" (an override has name, tag, layer, active, position, "
         "rotation, scale, components)"},
        {"InstanceUnknownKey", {{"arrow.json", kArrow}, {"bad.json", R"({"prefab": "arrow.json", "nmae": "x"})"}},
         "bad.json: /nmae: unknown field \"nmae\" (a prefab instance has prefab, name, tag, layer, active, position, "
         "rotation, scale, components, children, overrides)"},
        // The Gate is left out for its bad field; the call in its list must not be checked later
        // against the list it took away.
        {"WrongFieldBesideAnEventList",
         {{"bad.json", WithGate(R"("Value": "x", "OnOpen": [{"target": {"ref": "Player"}, "component": "Receiver", "method": "Ping"}])")}},
         "bad.json: /components/0/Value: expected an integer, got \"x\""},
        {"EventsNotAList", {{"bad.json", WithGate(R"("OnOpen": {})")}},
         "bad.json: /components/0/OnOpen: expected a list of calls [{\"target\": {\"ref\": ...}, \"component\": ..., "
         "\"method\": ...}], got an object"},
        {"EventUnknownMethod", {{"bad.json", Call(R"({"target": {"ref": "Player"}, "component": "Receiver", "method": "NotDeclared"})")}},
         "bad.json: /components/0/OnOpen/0/method: Receiver has no method \"NotDeclared\" that data can call (its methods: "
         "Ping, MultipleBy, Scale, Toggle, Say, Follow, Read)"},
        {"EventMethodOfClassWithNone", {{"bad.json", Call(R"({"target": {"ref": "Label"}, "component": "TextLabel", "method": "Show"})")}},
         "bad.json: /components/0/OnOpen/0/method: TextLabel has no method \"Show\" that data can call (it declares none)"},
        {"EventArgumentType",
         {{"bad.json", Call(R"({"target": {"ref": "Player"}, "component": "Receiver", "method": "MultipleBy", "args": ["3"]})")}},
         "bad.json: /components/0/OnOpen/0/args/0: expected an integer, got \"3\""},
        {"EventMissingArgument", {{"bad.json", Call(R"({"target": {"ref": "Player"}, "component": "Receiver", "method": "MultipleBy"})")}},
         "bad.json: /components/0/OnOpen/0/method: Receiver.MultipleBy takes one argument (int), got 0"},
        {"EventExtraArgument",
         {{"bad.json", Call(R"({"target": {"ref": "Player"}, "component": "Receiver", "method": "Ping", "args": [1]})")}},
         "bad.json: /components/0/OnOpen/0/args: Receiver.Ping takes no argument, got 1"},
        {"EventRefArgumentOfWrongType",
         {{"bad.json", Call(R"({"target": {"ref": "Player"}, "component": "Receiver", "method": "Read", "args": [{"ref": "Player"}]})")}},
         "bad.json: /components/0/OnOpen/0/args/0/ref: \"Player\" has no TextLabel"},
        {"EventWithoutComponent", {{"bad.json", Call(R"({"target": {"ref": "Player"}, "method": "Ping"})")}},
         "bad.json: /components/0/OnOpen/0: expected \"component\": the type of the component whose method to call"},
        {"EventComponentNotOnTarget", {{"bad.json", Call(R"({"target": {"ref": "Label"}, "component": "Receiver", "method": "Ping"})")}},
         "bad.json: /components/0/OnOpen/0/component: \"Label\" has no Receiver"},
        {"EventComponentsDisagree",
         {{"bad.json", Call(R"({"target": {"ref": "Player", "component": "Receiver"}, "component": "Trigger", "method": "Ping"})")}},
         "bad.json: /components/0/OnOpen/0/component: the call names Trigger but its target names Receiver"},
        {"EventDanglingTarget", {{"bad.json", Call(R"({"target": {"ref": "Nobody"}, "component": "Receiver", "method": "Ping"})")}},
         "bad.json: /components/0/OnOpen/0/target/ref: no object \"Nobody\" in this template"},
        {"SceneRefWithoutRoot",
         {{"bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Gate", "Partner": {"ref": ""}}]}]})"}},
         "bad.json: /objects/0/components/0/Partner/ref: a scene has several root objects: a ref in a scene starts with a "
         "root object's name",
         "bad.json", true},
        {"SceneUnknownKey", {{"bad.json", R"({"objects": [], "title": "x"})"}},
         "bad.json: /title: unknown field \"title\" (a scene has objects)", "bad.json", true},
        {"HugeString", {{"bad.json", "{\"name\": \"" + std::string(65537, 'x') + "\"}"}},
         "bad.json: /name: a string of 65537 bytes; strings may have at most 65536"},
        {"TooBig", {{"bad.json", std::string(4194305, ' ')}}, "bad.json: the file is 4194305 bytes; files may have at most 4194304"},
    };
    {
        // The brackets balance, so the text is valid JSON and its depth is the one thing wrong
        // with it. Any count well past the limit of 128 gives the same message.
        std::string deep = std::string(200, '[') + std::string(200, ']');
        std::string pointer;
        for (int i = 0; i < 128; ++i) pointer += "/0";
        // The root object, the components array and the Gate object already take three levels, so
        // the outer bracket of Steps is level 4, and 125 steps of /0 further in is level 129, the
        // first one refused. The pointer was built with 128 steps; cutting 6 characters drops
        // three and leaves those 125.
        c.push_back({"TooDeep", {{"bad.json", "{\"components\": [{\"type\": \"Gate\", \"Steps\": " + deep + "}]}"}},
                     "bad.json: /components/0/Steps" + pointer.substr(0, pointer.size() - 6) +
                         ": nesting deeper than 128 levels"});
    }
    {
        // Ten copies of ten copies of ... : the count of objects is bounded, not just the depth.
        std::vector<std::pair<std::string, std::string>> files = {{"p0.json", "{}"}};
        // Level 0 is a single object, and a file of level n holds its root plus ten copies of
        // level n - 1: 11, 111, 1111, 11111 and, at level 5, 111111 objects. Six tiny files are
        // enough to pass the limit of 100000.
        for (int level = 1; level <= 5; ++level) {
            std::string children;
            for (int i = 0; i < 10; ++i)
                children += (i ? ", " : "") + std::string("{\"prefab\": \"p") + std::to_string(level - 1) + ".json\"}";
            // The top level takes the name bad.json, the default of BadFile::load; the lower ones
            // keep p1.json to p4.json, the names the next level up refers to.
            files.push_back({level == 5 ? "bad.json" : "p" + std::to_string(level) + ".json", "{\"children\": [" + children + "]}"});
        }
        // The root and nine copies of p4.json make 1 + 9 * 11111 = 100000 objects, which is still
        // allowed. The tenth copy goes over, so the message points at /children/9. Another limit
        // or number of copies could move that index.
        c.push_back({"TooManyObjects", files,
                     "bad.json: /children/9: more than 100000 objects in one file (objects of nested prefabs count too)"});
    }
    return c;
}

// gtest makes a separate test of each row, so a failing one does not hide the rest.
class BadFiles : public ::testing::TestWithParam<BadFile> {};

// Writes the row's files, takes a baseline, loads and checks the file, then compares the message
// and what is left. The baseline has to be taken before the load, and the Content has to be gone
// before the final counts. EXPECT rather than ASSERT lets a wrong message and a leftover object
// show in the same run.
TEST_P(BadFiles, AreRefusedWithOneMessageAndLeaveNothing) {
    const BadFile& bad = GetParam();
    ContentDir dir;
    for (const auto& [path, text] : bad.files) dir.Write(path, text);
    // Shown puts the folder's path and a slash in front of what it is given, here the whole
    // message, which works because the message starts with a file's path.
    std::string expected = dir.Shown(bad.message);
    // Fills in a second path later in the message, as in PrefabMissing, in the same normalised
    // form that Shown uses. 6 is the length of {root}. The condition assigns the position before
    // the body reads it, and the loop ends when none is left, so the folder's path must not
    // contain {root} itself.
    for (size_t at; (at = expected.find("{root}")) != std::string::npos;)
        expected.replace(at, 6, dir.root.lexically_normal().generic_string());

    forge::World world;
    // The journal is shared between tests, so entries left by an earlier one would fail the check
    // for an empty journal below.
    datatest::Journal().clear();
    // Has to come before the baseline, so that whatever it leaves live is already counted there
    // and does not look like a leftover of the load.
    datatest::MakeLoaderSpares();
    // A baseline rather than zero, since the table is shared and may already hold live slots.
    size_t live = forge::ObjectTable::Get().LiveCount();
    {
        // Its destructor runs at the end of this block, before the counts below, so what it keeps
        // while alive is not mistaken for something left behind.
        Content content(dir.root);
        // The error is taken out of a temporary result that is gone at the end of the statement,
        // so no result stays in a local variable to keep anything alive.
        std::string error = bad.scene ? content.LoadScene(bad.load).error : content.LoadTemplate(bad.load).error;
        EXPECT_EQ(error, expected);
        // What `tapforge check` says is the same message, unless the file is good as the other kind.
        bool otherKind = bad.label == "TemplateAsScene" || bad.label == "SceneAsTemplate";
        // Check is not told which kind is wanted: {"objects": []} passes as a scene and {"name":
        // "A"} as a template, so those two rows expect no error. For the others this is a second
        // pass over the file with the same Content, and the message has to come out unchanged.
        EXPECT_EQ(content.Check(bad.load), otherKind ? "" : expected);
    }
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_TRUE(datatest::Journal().empty());
    // Equal, not merely no larger: a load that released a slot it does not own fails here as well.
    EXPECT_EQ(forge::ObjectTable::Get().LiveCount(), live);
}

// The lambda makes the label the last part of the test's name, as in
// Table/BadFiles.AreRefusedWithOneMessageAndLeaveNothing/Syntax, which can be given to
// --gtest_filter to run one row.
INSTANTIATE_TEST_SUITE_P(Table, BadFiles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.label; });

}  // namespace
