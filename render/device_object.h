// Objects that follow the device's life: created with it, told when it is lost and
// reset, and (for drawn objects) asked to update before a frame and to draw inside it.
#pragma once

#include "platform/gfx/d3d_defs.h"

class IDeviceObject {
public:
    virtual ~IDeviceObject() = default;
    virtual HRESULT OnCreateDevice() { return 0; }
    virtual HRESULT OnDestroyDevice() { return 0; }
    virtual HRESULT OnLostDevice() { return 0; }
    virtual HRESULT OnResetDevice() { return 0; }
};

class IRenderDeviceObject : public IDeviceObject {
public:
    // Before drawing: recompute what depends on sizes and transforms.
    virtual HRESULT OnUpdate() { return 0; }
    // Inside the scene, after the sprite manager has drawn.
    virtual HRESULT OnRender() { return 0; }
};
