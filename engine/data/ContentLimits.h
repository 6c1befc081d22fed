#pragma once
#include <cstddef>

namespace forge {

// Bounds on what a content file may ask of the loader. Files come from level designers and
// from mods alike; each bound turns a file that would exhaust the stack or memory into one
// clear message.
struct ContentLimits {
    size_t maxFileBytes = 4u << 20;       // one JSON file
    int maxDepth = 128;                   // nesting of JSON arrays and objects
    size_t maxStringBytes = 64u << 10;    // one string or key
    int maxPrefabNesting = 32;            // files that load one another (prefabs in prefabs)
    size_t maxObjects = 100000;           // objects of one template or scene, nested prefabs counted,
                                          // and the copies its count fields ask for
    size_t maxListLength = 100000;        // elements of one list field
};

}  // namespace forge
