// What screen parts read through the document: members of its data archives, pictures
// of its layer archive, its numbered sprite layers, and its attach and measuring runs.
//
// The document does not hold its archives, sprite layers and attach runs yet; until it
// does, nothing is found here and the runs count nothing.
#include "scene/area_map.h"
#include "scene/select.h"

bool ReadDataMember(const std::string& name, std::vector<uint8_t>& bytes) {
    (void)name, (void)bytes;
    return false;
}

bool ISelect::ReadArchiveFile(const std::string& name, std::vector<uint8_t>& bytes) {
    return ReadDataMember(name, bytes);
}

CSpriteLayer* ISelect::LoadSprite(const std::string& name, CSpriteLayer* sprite, int kind, int priority, RECT* rect,
                                  int x, int y) {
    (void)name, (void)sprite, (void)kind, (void)priority, (void)rect, (void)x, (void)y;
    return nullptr;
}

CSpriteTexture* ISelect::FindSpriteLayer(int number) {
    (void)number;
    return nullptr;
}

void ISelect::MeasureAttachScript(const CScript& source, uint32_t pc, std::vector<int32_t>& totals) {
    (void)source, (void)pc;
    totals.clear();
}

int32_t ISelect::RunAttachScript(const CScript& source, uint32_t pc) {
    (void)source, (void)pc;
    return 0;
}
