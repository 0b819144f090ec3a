// The script engine's host (script/script_host.h) as the system screens and the scene
// implement it. The application object registers it before the document starts; tests
// that want the hub and the presentations register it too.
#pragma once

void RegisterScriptHost();
