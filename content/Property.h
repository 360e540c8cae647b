// Declares a game property the way the game's classes spell them: a member named after the
// property and a virtual getter/setter pair "get"/"set" + name. Used by Singleton and any
// game class with plain properties. Leaves the class in public access.
#pragma once

#define NOCTELLE_PROPERTY(type, name)                                                                        \
  protected:                                                                                                 \
    type name;                                                                                               \
                                                                                                             \
  public:                                                                                                    \
    virtual type get##name() const {                                                                         \
        return name;                                                                                         \
    }                                                                                                        \
    virtual void set##name(type value) {                                                                     \
        name = value;                                                                                        \
    }
