// The already-read record as the message window tests and sets it: one bit per message
// id, kept by the script machine.
#pragma once

#include <cstdint>

bool IsMessageIdRead(int32_t id);
void SetMessageIdRead(int32_t id);
