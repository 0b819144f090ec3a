// The script machine does not keep the already-read record yet: until it does, every
// message counts as unread and nothing is recorded.
#include "scene/mes_read_record.h"

bool IsMessageIdRead(int32_t) { return false; }

void SetMessageIdRead(int32_t) {}
