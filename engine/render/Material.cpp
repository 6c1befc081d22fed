/*
 * Builds materials from JSON and looks after their tags. LoadFile reads a file's text and passes
 * it on to FromJsonText, which fills a fresh Material member by member through MaterialReader.
 * Each reader step returns false on bad input and leaves its message in the reader's error; the
 * first failure ends the loop, and the half-filled material is dropped, so callers get a complete
 * material or null.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data/AssetKinds.h"
#include "engine/data/Content.h"
#include "engine/data/ContentPath.h"
#include "engine/render/TextureLibrary.h"

namespace forge {

std::shared_ptr<Material> Material::Create(Color c, Shading s) { return std::make_shared<Material>(c, s); }

// An empty value erases the tag and does nothing if it is absent. Otherwise an existing entry is
// overwritten in place, so tags set through here keep one entry per name and their order.
void Material::SetOverrideTag(std::string_view tag, std::string_view value) {
    auto it = std::find_if(tags.begin(), tags.end(), [&](const MaterialTag& t) { return t.name == tag; });
    if (value.empty()) {
        if (it != tags.end()) tags.erase(it);
        return;
    }
    if (it != tags.end())
        it->value = value;
    else
        tags.push_back({std::string(tag), std::string(value)});
}

std::string Material::GetTag(std::string_view tag, std::string_view fallback) const {
    for (const MaterialTag& t : tags)
        if (t.name == tag) return t.value;
    return std::string(fallback);
}

namespace {

using nlohmann::json;

// Reads one member into a material field, or says what was wrong with it.
struct MaterialReader {
    // Holds the message of the failed read; FromJsonText copies it to the caller's error.
    std::string error;

    bool Fail(const std::string& at, const std::string& expected, const json& got) {
        error = at + ": expected " + expected + ", got " + got.dump();
        return false;
    }
    // Unlike the other readers this sets no message, because its callers know the path and the
    // wording to report. Integers are accepted as well as fractions.
    bool Number(const json& j, float& out) {
        if (!j.is_number()) return false;
        out = j.get<float>();
        return true;
    }
    bool ReadColor(const json& j, const std::string& at, Color& out) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            unsigned r = 0, g = 0, b = 0, a = 255;
            // The length picks the form: nine characters carry alpha, seven leave it at 255.
            // "#3373ffff" gives 51, 115, 255, 255, which becomes 0.2, 0.45, 1, 1 after division by
            // 255.
            bool ok = s.size() == 9 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
            if (!ok) ok = s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
            if (!ok) return Fail(at, "a colour [r, g, b, a] or \"#rrggbbaa\"", j);
            out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            return true;
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return Fail(at, "a colour [r, g, b, a] or \"#rrggbbaa\"", j);
        // Alpha starts at 1, so a three-number array gives an opaque colour.
        float c[4] = {1, 1, 1, 1};
        // Components outside 0 to 1 are refused, not clamped, and the message points at the
        // element: a bad green is reported at "/color/1".
        for (size_t i = 0; i < j.size(); ++i)
            if (!Number(j[i], c[i]) || c[i] < 0 || c[i] > 1)
                return Fail(at + "/" + std::to_string(i), "a number from 0 to 1", j[i]);
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // May have written x when y turns out bad; that does no harm here, as the caller then discards
    // the whole material.
    bool ReadVec2(const json& j, const std::string& at, Vector2& out) {
        if (!j.is_array() || j.size() != 2 || !Number(j[0], out.x) || !Number(j[1], out.y))
            return Fail(at, "two numbers [x, y]", j);
        return true;
    }
    bool ReadString(const json& j, const std::string& at, std::string& out) {
        if (!j.is_string()) return Fail(at, "a string", j);
        out = j.get<std::string>();
        return true;
    }
};

}  // namespace

// On success `error` is left untouched, so judge the outcome by the returned pointer.
std::shared_ptr<Material> Material::FromJsonText(std::string_view text, std::string& error, Content* content) {
    // The false turns off parse exceptions: bad text comes back as a discarded value instead,
    // tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    if (!doc.is_object()) {
        error = "/: expected a material object, got " + doc.dump();
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    MaterialReader r;
    bool ok = true;
    // nlohmann's default object keeps its keys sorted, so with several bad members the one
    // reported is first by name, not by place in the text.
    for (const auto& [key, value] : doc.items()) {
        const std::string at = "/" + key;
        if (key == "name") {
            ok = r.ReadString(value, at, m->name);
        } else if (key == "color") {
            ok = r.ReadColor(value, at, m->color);
        } else if (key == "mainTexture") {
            std::string name;
            ok = r.ReadString(value, at, name);
            // An empty name is valid and leaves the texture unset.
            if (ok && !name.empty()) {
                std::string problem;
                std::shared_ptr<const Texture> texture;
                // Built-in names are tried first, so they win over a content file of the same
                // name. Without a content folder the path is still checked, so a malformed name
                // gets its own message before the general one.
                if (TextureLibrary::IsBuiltin(name))
                    texture = TextureLibrary::Get().Find(name);
                else if (content)
                    texture = content->LoadAsset<Texture>(name, problem);
                else if (problem = ContentPath::Problem(name); problem.empty())
                    problem = "a texture file needs the content folder (built-in pictures only here)";
                if (texture) {
                    // The name is stored along with the texture it led to.
                    m->mainTexture.Set(name, std::move(texture));
                } else {
                    r.error = at + ": " + problem;
                    ok = false;
                }
            }
        } else if (key == "mainTextureOffset") {
            ok = r.ReadVec2(value, at, m->mainTextureOffset);
        } else if (key == "mainTextureScale") {
            ok = r.ReadVec2(value, at, m->mainTextureScale);
        } else if (key == "shading") {
            int v = 0;
            // The string test must come first: get<std::string>() throws on any other JSON type.
            if (!value.is_string() || !EnumInfoOf<Shading>().ValueOf(value.get<std::string>(), v))
                ok = r.Fail(at, "\"Lambert\" or \"Unlit\"", value);
            else
                m->shading = static_cast<Shading>(v);
        } else if (key == "tags") {
            if (!value.is_object()) {
                ok = r.Fail(at, "an object of tag names and values", value);
            } else {
                for (const auto& [tag, tagValue] : value.items()) {
                    std::string v;
                    // The assignment inside the condition carries a failure out of this inner
                    // loop, so the check at the end of the outer loop stops there too. A tag with
                    // an empty value passes but adds nothing.
                    if (!(ok = r.ReadString(tagValue, at + "/" + tag, v))) break;
                    m->SetOverrideTag(tag, v);
                }
            }
        } else {
            // Refusing unknown members makes a misspelt key such as "colour" an error rather than
            // a silently ignored setting.
            r.error = at + ": unknown member (a material has name, color, mainTexture, mainTextureOffset, "
                           "mainTextureScale, shading, tags)";
            ok = false;
        }
        if (!ok) break;
    }
    if (!ok) {
        error = r.error;
        return nullptr;
    }
    return m;
}

std::shared_ptr<Material> Material::LoadFile(const std::filesystem::path& file, Content& content, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return nullptr;
    }
    std::stringstream text;
    // An empty file yields empty text, which FromJsonText then reports as invalid JSON.
    text << in.rdbuf();
    return FromJsonText(text.str(), error, &content);
}

FORGE_ASSET_KIND(Material, &Material::LoadFile);

}  // namespace forge
