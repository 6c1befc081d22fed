#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/AssetKinds.h"
#include "engine/data/ContentLimits.h"
#include "engine/data/LoadResult.h"
#include "engine/data/Scene.h"
#include "engine/data/Template.h"

namespace forge {

// The content folder: templates, scenes and assets loaded from it, each file parsed once and
// kept for the life of this object. Paths are relative to the folder ("prefabs/arrow.json")
// and may not leave it. A file that fails to load leaves nothing cached, and is read again on
// the next try. The file format is described in engine/data/FORMAT.md.
class Content {
public:
    explicit Content(std::filesystem::path root, ContentLimits limits = {});
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    const std::filesystem::path& Root() const { return root; }
    const ContentLimits& Limits() const { return limits; }
    // How messages name a content file: the folder as given, then the path.
    std::string ShownPath(std::string_view path) const;

    LoadResult<Template> LoadTemplate(std::string_view path);
    LoadResult<Scene> LoadScene(std::string_view path);
    // Loads a file as what it is (a scene when its object has "objects", else a template);
    // "" when it loads, else the message.
    std::string Check(std::string_view path);
    // The same, with every problem of the file on its own line; empty when it loads.
    std::vector<std::string> CheckAll(std::string_view path);

    // An asset of T's kind by a built-in name of the kind or a content path, loaded once and
    // shared; null with `problem` saying why (a path that leaves the folder, a missing or bad
    // file). Asset loaders use it for the assets their files name.
    template <class T>
    std::shared_ptr<const T> LoadAsset(std::string_view nameOrPath, std::string& problem) {
        return std::static_pointer_cast<const T>(LoadAsset(AssetTraits<T>::kind, typeid(T), nameOrPath, problem));
    }
    std::shared_ptr<const void> LoadAsset(std::string_view kind, const std::type_info& type, std::string_view nameOrPath,
                                          std::string& problem);

    // Files read and parsed so far (each at most once while it stays cached).
    size_t FilesParsed() const { return filesParsed; }
    // Drops a file loaded as a template or scene from the cache, so the next load reads it
    // again: for a tool that rewrites one file between loads (the content fuzzer) and keeps
    // everything else loaded. What other cached files made of it stays as it was.
    void Forget(std::string_view path);

private:
    friend class TemplateParser;

    // Loads inside a running load: errors are thrown as DataError. `stack` lists the templates
    // being loaded, outermost first; a template on it is returned as it is (still being filled)
    // when `whileLoading` allows, as a prefab field may name its own template.
    std::shared_ptr<const Template> TemplateFor(const std::string& path, std::vector<std::string>& stack,
                                                bool whileLoading, const nlohmann::json* document);
    std::shared_ptr<const void> AssetFor(const AssetKinds::Kind& kind, const std::string& path, std::string& problem);
    std::filesystem::path ResolveFile(std::string_view path, std::string& problem) const;
    nlohmann::json ReadDocument(const std::string& path);
    std::shared_ptr<Scene> SceneFor(const std::string& path, const nlohmann::json* document);
    // Runs one outermost load; on failure forgets every template it cached and gives the message.
    // `all`, when given, receives every problem one by one.
    template <class F>
    std::string Guarded(const std::string& path, F&& load, std::vector<std::string>* all = nullptr);

    std::filesystem::path root;
    std::filesystem::path canonicalRoot;
    std::string shownRoot;
    std::string rootProblem;
    ContentLimits limits;
    std::unordered_map<std::string, std::shared_ptr<Template>> templates;
    std::unordered_map<std::string, std::shared_ptr<Scene>> scenes;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const void>> assets;
    std::vector<std::string>* round = nullptr;  // templates cached by the running outermost load
    size_t filesParsed = 0;
};

}  // namespace forge
