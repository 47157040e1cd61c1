// The run-time's session and instance interfaces.
//
// A session holds the classes of the application's libraries and makes
// instances of them. An instance holds one value per variable of its class
// (inherited ones included) and runs the class's scripts.
#ifndef LCGRUNIF_H
#define LCGRUNIF_H

#include "lcgtypif.h"

inline namespace lcgcpp {

class LCISession : public LCIUnknown {
public:
    // A new instance of the class `className` (its run-time name, or the
    // name after a backquote); fails when the session has no such class.
    virtual LCRESULT CreateInstance(LCIString* className, LCIInstance** out) = 0;

protected:
    ~LCISession() {}
};

class LCIInstance : public LCIUnknown {
public:
    virtual LCRESULT GetSession(LCISession** session) = 0;
    virtual LCRESULT GetClassName(LCIString** name) = 0;
    // 1 in `flag` when the instance's class is `className` or derives from it.
    virtual LCRESULT IsA(const LCCHAR* className, LCBOOL* flag) = 0;
    // A copy of the variable's value; fails for a variable the class lacks.
    virtual LCRESULT GetProperty(LCIString* name, LCIValue** value) = 0;
    // Stores `value`, converted to the variable's type; fails for a value
    // that does not fit it.
    virtual LCRESULT SetProperty(LCIString* name, LCIValue* value) = 0;
    // Calls the script `name` that takes `count` arguments. The return
    // value goes into `*result` (a value made for it, or a new one when it
    // is null). A failure gives an exception with its description, and the
    // position of a refused argument in `badArgument` (-1 for none).
    virtual LCRESULT DoMethod(LCIString* name, LCIArgument** arguments, LCINDEX count, LCIValue** result,
                              LCIException** exception, LCINDEX* badArgument) = 0;
    // Runs the event `name` with `count` argument values, when the class
    // scripts it; an event without a script does nothing.
    virtual LCRESULT TriggerEvent(LCIString* name, LCIValue** arguments, LCINDEX count) = 0;

protected:
    ~LCIInstance() {}
};

}  // namespace lcgcpp

#endif
