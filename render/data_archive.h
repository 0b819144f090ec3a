// The archive set of the game's data, from which sprite layers read their rule masks
// ("%02u.bin"). The document sets it once its data archive is open and clears it before
// closing it. Transitions start on the task thread, so the set given here must be one
// that no other thread reads meanwhile (a set of its own over the same archives).
#pragma once

class CArchiveManager;

void SetDataArchive(CArchiveManager* archive);
// Null while there is none.
CArchiveManager* GetDataArchive();
