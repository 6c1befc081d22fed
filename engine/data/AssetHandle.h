#pragma once
#include <memory>
#include <string>
#include <typeinfo>

namespace forge {

class TemplateParser;

// The untyped part of an asset field (Asset<T>): which kind of asset it takes, the content path
// it was loaded from and the shared object. Copies share the object, so a clip used by a
// hundred gates is loaded once.
class AssetHandle {
public:
    const char* Kind() const { return kind; }
    const std::type_info& Type() const { return *type; }
    // The content path ("sounds/hit.wav"), empty when unset or made in code without one.
    const std::string& Path() const { return path; }
    bool IsSet() const { return object != nullptr; }
    void Reset() {
        path.clear();
        object.reset();
    }

protected:
    AssetHandle(const char* kind, const std::type_info& type) : kind(kind), type(&type) {}
    const std::shared_ptr<const void>& Object() const { return object; }
    void Assign(std::string p, std::shared_ptr<const void> o) {
        path = std::move(p);
        object = std::move(o);
    }

private:
    friend class TemplateParser;
    const char* kind;
    const std::type_info* type;
    std::string path;
    std::shared_ptr<const void> object;
};

}  // namespace forge
