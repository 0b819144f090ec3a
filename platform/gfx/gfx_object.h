// Reference counting of the device's objects, as their Direct3D counterparts count: an
// object starts with one reference; Release answers the references left and deletes the
// object at 0.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat::gfx {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t AddRef() { return ++refs_; }
    uint32_t Release() {
        const uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~Object() = default;

private:
    std::atomic<uint32_t> refs_{1};
};

}  // namespace plat::gfx
