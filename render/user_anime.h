// IUserAnime: an animation of its own carried by the custom part of a sprite's animation
// command. The command's step begins it, updates it once per 15 ms frame and ends it;
// the command does not own it. Start, Update and End run on the task thread inside the
// sprite's lock while the sprite's animation set plays (or on the thread that finishes
// the set), so they must not block: they draw into layers and set sprite properties.
#pragma once

class IUserAnime {
public:
    virtual ~IUserAnime() = default;
    // Frees the object's own sprites and layers ahead of the destructor.
    virtual void Release() {}
    // The carrying step begins.
    virtual void Start() {}
    // The carrying step ends, normally or cut short by a skip or a finish.
    virtual void End() {}
    // One frame of the step: index 1 … count - 1.
    virtual void Update(int step, int steps) { (void)step, (void)steps; }
    // Whether Update(step, steps) will change what is shown; a tick that changes
    // nothing needs no new frame. Unknown counts as a change.
    virtual bool UpdateChangesShown(int step, int steps) const { return (void)step, (void)steps, true; }
};
