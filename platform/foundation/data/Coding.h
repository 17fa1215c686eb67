#pragma once

// Coding: what an object implements to be written into a keyed archive and made again from it.
// The class is registered by name in ClassRegistry (with its superclasses); the unarchiver makes
// a bare object through the registry, then calls initWithCoder on it.

namespace platform {

class KeyedArchiver;
class KeyedUnarchiver;

class Coding {
public:
    virtual ~Coding() = default;
    // Writes the object's keys, in the order they should appear in the archive.
    virtual void encodeWithCoder(KeyedArchiver& coder) = 0;
    // Reads the object's keys. False when the object cannot be made from them: it then decodes as nil.
    virtual bool initWithCoder(KeyedUnarchiver& coder) = 0;
};

} // namespace platform
