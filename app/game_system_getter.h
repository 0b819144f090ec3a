// The system hub's getter, declared here so that the screen parts below the system
// screens can reach the hub without their headers. It is defined with the hub.
#pragma once

class CGameSystem;

// The hub singleton, made on first use; null while the program has no hub.
CGameSystem* GetGameSystem();
