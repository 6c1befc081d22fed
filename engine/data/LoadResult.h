#pragma once
#include <memory>
#include <string>

namespace forge {

// What a load gives: the loaded thing, or the one message that says why there is none.
template <class T>
struct LoadResult {
    std::shared_ptr<const T> value;
    std::string error;

    explicit operator bool() const { return value != nullptr; }
    const T& operator*() const { return *value; }
    const T* operator->() const { return value.get(); }
};

}  // namespace forge
