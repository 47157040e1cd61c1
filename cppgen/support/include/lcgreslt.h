// The error codes a proxy reports through LastErrorMessage, and their texts.
#ifndef LCGRESLT_H
#define LCGRESLT_H

#include "lcgtypes.h"

enum LCCPPErrorCode {
    LCCPP_ERR_NONE = 0,
    LCCPP_ERR_INVALID_OBJECT,                          // the proxy has no run-time instance
    LCCPP_ERR_INVALID_ARGUMENT,                        // an argument or new value has no interface
    LCCPP_ERR_SESSION_FETCH_FAILED,                    // the instance's session
    LCCPP_ERR_PROPERTY_NAME_INTERFACE_CREATE_FAILED,   // the property's name
    LCCPP_ERR_PROPERTY_FETCH_FAILED,                   // reading the property
    LCCPP_ERR_PROPERTY_VALUE_FETCH_FAILED,             // converting the property's value
    LCCPP_ERR_RETURN_VALUE_ASSIGNMENT_FAILED,          // attaching a value to the caller's object
    LCCPP_ERR_PROPERTY_VALUE_INTERFACE_CREATE_FAILED,  // creating the new value
    LCCPP_ERR_PROPERTY_VALUE_ASSIGNMENT_FAILED,        // filling the new value
    LCCPP_ERR_PROPERTY_ASSIGNMENT_FAILED,              // storing the property
    LCCPP_ERR_ALLOCATION_FAILED,                       // the argument arrays
    LCCPP_ERR_METHOD_NAME_INTERFACE_CREATE_FAILED,     // the script's name
    LCCPP_ERR_RETURN_VALUE_INTERFACE_CREATE_FAILED,    // the return value
    LCCPP_ERR_ARGUMENT_VALUE_INTERFACE_CREATE_FAILED,  // an argument's value
    LCCPP_ERR_ARGUMENT_VALUE_ASSIGNMENT_FAILED,        // filling an argument's value
    LCCPP_ERR_ARGUMENT_INTERFACE_CREATE_FAILED,        // an argument object
    LCCPP_ERR_DO_METHOD_FAILED,                        // the call, without a description
    LCCPP_ERR_REF_ARG_VALUE_FETCH_FAILED,              // reading a by-reference argument back
    LCCPP_ERR_REF_ARG_VALUE_ASSIGNMENT_FAILED,         // attaching it to the caller's object
    LCCPP_ERR_RETURN_VALUE_FETCH_FAILED                // reading the return value
};

inline namespace lcgcpp {

// The text of `code` ("unknown error" for a code outside the list).
const LCCHAR* LCCPPErrorText(LCCPPErrorCode code);

}  // namespace lcgcpp

#endif
