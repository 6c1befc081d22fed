#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/core/Reflect.h"

namespace forge {

// Copies every reflected field of one component into another of the same class. Fields are
// found in the source at the same offset as in the destination, so one walk over the
// destination serves both.
class FieldCopier final : public FieldVisitor {
public:
    FieldCopier(void* dst, const void* src) : dstBase(static_cast<char*>(dst)), srcBase(static_cast<const char*>(src)) {}

    void Bool(const char*, bool& v) override { v = Src(v); }
    void Int(const char*, int& v) override { v = Src(v); }
    void Int64(const char*, int64_t& v) override { v = Src(v); }
    void Float(const char*, float& v) override { v = Src(v); }
    void String(const char*, std::string& v) override { v = Src(v); }
    void Vec2(const char*, Vector2& v) override { v = Src(v); }
    void Vec3(const char*, Vector3& v) override { v = Src(v); }
    void Vec4(const char*, Vector4& v) override { v = Src(v); }
    void Quat(const char*, Quaternion& v) override { v = Src(v); }
    void ColorValue(const char*, Color& v) override { v = Src(v); }
    void Enum(const char*, const EnumField& f) override { f.Set(f.get(SrcPtr(f.value))); }
    void RefValue(const char*, const RefField& f) override {
        *f.index = Src(*f.index);
        *f.generation = Src(*f.generation);
    }
    void List(const char*, const ListAccess& l) override { l.assign(l.list, SrcPtr(l.list)); }
    void Record(const char*, const RecordAccess& r) override { r.assign(r.record, SrcPtr(r.record)); }
    void Custom(const char*, const CustomField& c) override { c.assign(c.value, SrcPtr(c.value)); }

private:
    const void* SrcPtr(const void* dst) const { return srcBase + (static_cast<const char*>(dst) - dstBase); }
    template <class T>
    const T& Src(const T& dst) const {
        return *static_cast<const T*>(SrcPtr(&dst));
    }
    char* dstBase;
    const char* srcBase;
};

// Walks every Ref held by a component's fields, lists, records and custom fields (event lists),
// calling `f` with each.
template <class F>
class RefWalker final : public EmptyFieldVisitor {
public:
    explicit RefWalker(F f) : f(f) {}
    void RefValue(const char*, const RefField& r) override { f(r); }
    void List(const char*, const ListAccess& l) override {
        size_t n = l.size(l.list);
        for (size_t i = 0; i < n; ++i) l.visitElement(l.list, i, *this);
    }
    void Record(const char*, const RecordAccess& r) override { r.visit(r.record, *this); }
    void Custom(const char*, const CustomField& c) override {
        if (c.visitRefs) c.visitRefs(c.value, *this);
    }

private:
    F f;
};

// Points Refs that name an object of a copied tree at that object's copy; others stay.
void RemapRef(const RefField& field, const std::unordered_map<uint32_t, Object*>& map);

// Folds every reflected field into a 64-bit digest (the World's state hash, the replay gate's
// per-object digests). It runs over every object after every replayed frame, so it takes the
// bytes eight at a time rather than one multiply per byte. The digest depends only on the
// values, never on addresses, so two runs compare.
class FieldHasher final : public FieldVisitor {
public:
    uint64_t hash = 1469598103934665603ull;
    void Bytes(const void* p, size_t n);
    void Text(const std::string& s) {
        Bytes(s.data(), s.size());
        Word(s.size());  // ends the text, so "ab" + "c" differs from "a" + "bc"
    }
    // One step per eight bytes: a multiply by an odd constant and a shift that brings the high
    // bits down. Each step is one-to-one, so two states that differ still differ after it.
    void Word(uint64_t w) {
        hash = (hash ^ w) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
    }

    void Bool(const char*, bool& v) override { Bytes(&v, sizeof v); }
    void Int(const char*, int& v) override { Bytes(&v, sizeof v); }
    void Int64(const char*, int64_t& v) override { Word(static_cast<uint64_t>(v)); }
    void Float(const char*, float& v) override { Bytes(&v, sizeof v); }
    void String(const char*, std::string& v) override { Text(v); }
    void Vec2(const char*, Vector2& v) override { Bytes(&v, sizeof v); }
    void Vec3(const char*, Vector3& v) override { Bytes(&v, sizeof v); }
    void Vec4(const char*, Vector4& v) override { Bytes(&v, sizeof v); }
    void Quat(const char*, Quaternion& v) override { Bytes(&v, sizeof v); }
    void ColorValue(const char*, Color& v) override { Bytes(&v, sizeof v); }
    void Enum(const char*, const EnumField& f) override { Word(static_cast<uint64_t>(static_cast<int64_t>(f.Get()))); }
    void RefValue(const char*, const RefField& f) override;
    void List(const char*, const ListAccess& l) override {
        size_t n = l.size(l.list);
        Word(n);
        for (size_t i = 0; i < n; ++i) l.visitElement(l.list, i, *this);
    }
    void Record(const char*, const RecordAccess& r) override { r.visit(r.record, *this); }
    void Custom(const char*, const CustomField& c) override {
        Text(c.tag);
        if (c.visitRefs) c.visitRefs(c.value, *this);
    }
};

}  // namespace forge
