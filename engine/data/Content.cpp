/*
 * Turns content paths into shared templates, scenes and assets, and keeps each loaded one in a map
 * so that a later request gets the same object. Template and scene loads, and checks, run through
 * Guarded, which turns exceptions into a message and removes the templates cached by a load that
 * failed. Inside it, TemplateFor and SceneFor read the JSON and hand it to TemplateParser, along
 * with the stack of templates in progress. Templates enter their map before they are parsed,
 * scenes and assets only once they are complete, so only templates need undoing.
 */
#include "engine/data/Content.h"

#include <algorithm>
#include <new>

#include <nlohmann/json.hpp>

#include "engine/data/ContentPath.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonLoader.h"
#include "engine/data/TemplateParser.h"

namespace forge {

Content::Content(std::filesystem::path r, ContentLimits l) : root(std::move(r)), limits(l) {
    // The folder's name for messages: "./content/" becomes "content", "/" stays as it is, and "."
    // becomes empty so that messages show the bare path.
    shownRoot = root.lexically_normal().generic_string();
    while (shownRoot.size() > 1 && shownRoot.back() == '/') shownRoot.pop_back();
    if (shownRoot == ".") shownRoot.clear();
    std::error_code ec;
    // An empty root means the working directory. A missing folder does not throw here: the reason
    // is kept in rootProblem, and ResolveFile reports it whenever a file is asked for.
    canonicalRoot = std::filesystem::canonical(root.empty() ? std::filesystem::path(".") : root, ec);
    if (ec || !std::filesystem::is_directory(canonicalRoot, ec))
        rootProblem = "the content folder " + (shownRoot.empty() ? std::string(".") : shownRoot) + " does not exist";
}

Content::~Content() = default;

std::string Content::ShownPath(std::string_view path) const {
    if (shownRoot.empty()) return std::string(path);
    // Joining with the usual separator would give "//a.json" for a root of "/".
    if (shownRoot == "/") return "/" + std::string(path);
    return shownRoot + "/" + std::string(path);
}

std::filesystem::path Content::ResolveFile(std::string_view path, std::string& problem) const {
    if (!rootProblem.empty()) {
        problem = rootProblem;
        return {};
    }
    return ContentPath::Resolve(canonicalRoot, path, ShownPath(path), problem);
}

nlohmann::json Content::ReadDocument(const std::string& path) {
    std::string problem;
    std::filesystem::path file = ResolveFile(path, problem);
    if (file.empty()) throw DataError(ShownPath(path), problem);
    // Counted before the read, so a file that turns out to be unreadable or malformed counts too.
    ++filesParsed;
    return JsonLoader::ReadFile(file, ShownPath(path), limits);
}

// The outermost call owns the record of cached templates and does the undoing. An empty return
// means success, so each failure must yield some text.
template <class F>
std::string Content::Guarded(const std::string& path, F&& load, std::vector<std::string>* all) {
    if (round) {
        // A load started from inside another (an asset loader reading content): it belongs
        // to the outer one, which undoes it on failure.
        try {
            load();
            return {};
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    std::vector<std::string> cached;
    // TemplateFor adds to this list through `round`, which also marks that a load is running.
    round = &cached;
    std::string error;
    try {
        load();
    } catch (const DataError& e) {
        error = e.what();
        if (all) *all = e.Problems();
        // A DataError made from an empty list has an empty what(), which would read as success.
        if (error.empty()) error = ShownPath(path) + ": cannot be loaded";
    } catch (const std::bad_alloc&) {
        error = ShownPath(path) + ": not enough memory to load it";
    } catch (const std::exception& e) {
        // A component constructor or asset loader that threw: still one message, no crash.
        error = ShownPath(path) + ": " + e.what();
    }
    // `cached` is a local, so the pointer to it must be cleared before returning; the next load
    // would otherwise be taken for a nested one.
    round = nullptr;
    // Only a DataError brings its own list. Other exceptions give their single message here, so
    // that `all` stays empty only on success.
    if (all && all->empty() && !error.empty()) all->push_back(error);
    // Templates that finished parsing in this round go too, since they may hold one that was still
    // being filled when the load failed.
    if (!error.empty())
        for (const std::string& p : cached) templates.erase(p);
    return error;
}

std::shared_ptr<const Template> Content::TemplateFor(const std::string& path, std::vector<std::string>& stack,
                                                     bool whileLoading, const nlohmann::json* document) {
    // This test has to come before the cache lookup: a template being loaded is already in the
    // map, and the lookup would return it half filled even when `whileLoading` is false.
    bool loading = std::find(stack.begin(), stack.end(), path) != stack.end();
    // The parser names a cycle with its place in the file; this only keeps a slip from recursing.
    if (loading && !whileLoading) throw DataError(ShownPath(path), "the template includes itself");
    auto it = templates.find(path);
    if (it != templates.end()) return it->second;
    nlohmann::json read;
    // CheckAll passes a document it has already parsed, which saves a second read. `read` is
    // declared outside the block because `document` may point to it until parsing ends.
    if (!document) {
        read = ReadDocument(path);
        document = &read;
    }
    auto shell = std::make_shared<Template>();
    shell->path = path;
    // Cached before parsing, so that a field naming its own template finds this shell. The path is
    // recorded in `round` at once, so a throw from the parser still gets it removed.
    templates[path] = shell;
    if (round) round->push_back(path);
    stack.push_back(path);
    // Takes the path off again on a throw as well as on return. If a.json loads b.json, the stack
    // reads a, b during the inner parse and a after it.
    struct Pop {
        std::vector<std::string>& s;
        ~Pop() { s.pop_back(); }
    } pop{stack};
    TemplateParser parser(*this, path, stack);
    // Fills the tree in place, so whoever received the shell during the parse sees the finished
    // template through the same pointer.
    parser.ParseTemplate(*document, shell->tree);
    return shell;
}

std::shared_ptr<Scene> Content::SceneFor(const std::string& path, const nlohmann::json* document) {
    auto it = scenes.find(path);
    if (it != scenes.end()) return it->second;
    nlohmann::json read;
    if (!document) {
        read = ReadDocument(path);
        document = &read;
    }
    auto scene = std::make_shared<Scene>();
    scene->path = path;
    // The scene is not put on the stack, which lists templates only.
    std::vector<std::string> stack;
    TemplateParser parser(*this, path, stack);
    parser.ParseScene(*document, scene->tree);
    // Reached only when parsing did not throw, so a broken scene is never cached.
    scenes[path] = scene;
    return scene;
}

std::shared_ptr<const void> Content::AssetFor(const AssetKinds::Kind& kind, const std::string& path,
                                              std::string& problem) {
    // The kind is part of the key, so one file loaded as two kinds gives two separate objects.
    auto key = std::make_pair(kind.name, path);
    auto it = assets.find(key);
    if (it != assets.end()) return it->second;
    std::filesystem::path file = ResolveFile(path, problem);
    if (file.empty()) return nullptr;
    std::string error;
    std::shared_ptr<const void> object;
    try {
        // The loader receives this Content and may load further assets through it before its own
        // result is cached.
        object = kind.load(file, *this, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // A null object is the sign of failure, whether the loader returned it or threw. Nothing is
    // cached then, so the next request tries the file again.
    if (!object) {
        problem = "cannot load the " + kind.name + " " + ShownPath(path) + (error.empty() ? "" : ": " + error);
        return nullptr;
    }
    assets[key] = object;
    return object;
}

std::shared_ptr<const void> Content::LoadAsset(std::string_view kindName, const std::type_info& type,
                                              std::string_view nameOrPath, std::string& problem) {
    const AssetKinds::Kind* kind = AssetKinds::Get().Find(kindName);
    // The types must match as well as the name, because the template LoadAsset casts the untyped
    // pointer to T without a further check.
    if (!kind || *kind->type != type) {
        problem = "no loader is registered for " + std::string(kindName) + " assets";
        return nullptr;
    }
    // Built-in names are tried before the path rules, so they need not look like paths. A null
    // result means the name is not built in, and it is then treated as a file.
    if (kind->builtin)
        if (std::shared_ptr<const void> made = kind->builtin(nameOrPath)) return made;
    if (std::string p = ContentPath::Problem(nameOrPath); !p.empty()) {
        problem = "\"" + std::string(nameOrPath) + "\": " + p;
        return nullptr;
    }
    return AssetFor(*kind, std::string(nameOrPath), problem);
}

LoadResult<Template> Content::LoadTemplate(std::string_view path) {
    LoadResult<Template> result;
    std::string p(path);
    result.error = Guarded(p, [&] {
        std::vector<std::string> stack;
        result.value = TemplateFor(p, stack, false, nullptr);
    });
    if (!result.error.empty()) result.value.reset();
    return result;
}

LoadResult<Scene> Content::LoadScene(std::string_view path) {
    LoadResult<Scene> result;
    std::string p(path);
    result.error = Guarded(p, [&] { result.value = SceneFor(p, nullptr); });
    if (!result.error.empty()) result.value.reset();
    return result;
}

// Drops only the maps' share: a caller still holding the template or scene keeps it alive. Assets
// are not touched.
void Content::Forget(std::string_view path) {
    const std::string p(path);
    templates.erase(p);
    scenes.erase(p);
}

std::string Content::Check(std::string_view path) {
    std::vector<std::string> all = CheckAll(path);
    std::string joined;
    for (const std::string& line : all) (joined += joined.empty() ? "" : "\n") += line;
    return joined;
}

std::vector<std::string> Content::CheckAll(std::string_view path) {
    std::string p(path);
    std::vector<std::string> all;
    Guarded(p, [&] {
        // A cached file has already loaded, so it has no problems to report and is not read again.
        if (templates.count(p) || scenes.count(p)) return;
        nlohmann::json document = ReadDocument(p);
        // The document is parsed once to choose the loader and then handed on.
        if (document.is_object() && document.contains("objects")) {
            SceneFor(p, &document);
        } else {
            std::vector<std::string> stack;
            TemplateFor(p, stack, false, &document);
        }
    }, &all);
    return all;
}

}  // namespace forge
