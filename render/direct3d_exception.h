// Failures of device calls as exceptions. The message is the result's symbolic name, a
// line break and a Japanese description of what went wrong.
#pragma once

#include <string>

#include "core/exceptions.h"
#include "platform/gfx/d3d_defs.h"

// The program's own results, beside the device's.
constexpr HRESULT D3DAPPERR_NODIRECT3D = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = static_cast<HRESULT>(0x8200000Bu);
constexpr HRESULT D3DAPPERR_RESETFAILED = static_cast<HRESULT>(0x8200000Du);
constexpr HRESULT D3DAPPERR_NULLREFDEVICE = static_cast<HRESULT>(0x8200000Eu);

// "NAME\nDescription" for a result.
std::string Direct3DErrorText(HRESULT result);

struct tagDirect3DException {
    explicit tagDirect3DException(HRESULT hr) : result(hr), message(Direct3DErrorText(hr)) {}
    std::string GetMessage() const { return message; }

    HRESULT result;
    std::string message;
};

// Caught wherever a CExecException is.
class tagDirect3DExecException : public CExecException {
public:
    explicit tagDirect3DExecException(HRESULT hr) : CExecException(Direct3DErrorText(hr)), m_Result(hr) {}
    HRESULT GetResult() const { return m_Result; }
    const std::string& GetContext() const { return m_Context; }

private:
    HRESULT m_Result;
    std::string m_Context;
};
