// Type names of generated code.
//
// LCGTypeNameMapper answers the language-neutral questions about a type or
// a variable (interface type, value-type suffix, held through an interface
// or as a scalar) and fails the language-specific ones; LCCPPTypeNameMapper
// answers those for C++: the proxy class name, the C++ type of a value and
// the declaration type of a variable or argument. Neither has state; names
// are handed out as new LCIString references.
#ifndef LC_CPPGEN_TYPE_NAMES_H
#define LC_CPPGEN_TYPE_NAMES_H

#include <cstdint>
#include <string>

#include "runcore/lcistring.h"
#include "runcore/reflection.h"

class LCGTypeNameMapper {
public:
    LCGTypeNameMapper() = default;
    LCGTypeNameMapper(const LCGTypeNameMapper&) = default;
    LCGTypeNameMapper& operator=(const LCGTypeNameMapper&) = default;

    virtual ~LCGTypeNameMapper();
    // The three language-specific names: 0x80043C00 in the base.
    virtual int32_t GetClassName(LCITypeDef* type, LCIString** name);
    virtual int32_t GetTypeName(LCITypeDef* type, LCIString** name);
    virtual int32_t GetVariableTypeName(LCIVariableDef* variable, LCIString** name);
    // "LCIInstance" for enumerations and classes, else the simple type's
    // interface type; 0x80043C00 for a simple type without one.
    virtual int32_t GetInterfaceTypeName(LCITypeDef* type, LCIString** name);
    // "LCIArray" for an array, else the element type's interface type.
    virtual int32_t GetVariableInterfaceTypeName(LCIVariableDef* variable, LCIString** name);
    // "ULong" for an enumeration, "Instance" for a class, else the simple
    // type's suffix; `suffix` is left unwritten (and 0 answered) when the
    // type has none.
    virtual int32_t GetValueTypeSuffix(LCITypeDef* type, LCIString** suffix);
    // "Array" for an array, else the element type's suffix.
    virtual int32_t GetVariableValueTypeSuffix(LCIVariableDef* variable, LCIString** suffix);
    // 1 when values of the type are held through an interface pointer, 0
    // for plain scalars; unwritten for an unknown category.
    virtual int32_t IsInterfaceType(LCITypeDef* type, int32_t* flag);
    // 1 for an array, else as the element type.
    virtual int32_t IsVariableInterfaceType(LCIVariableDef* variable, int32_t* flag);
};

class LCCPPTypeNameMapper : public LCGTypeNameMapper {
public:
    LCCPPTypeNameMapper() = default;
    // A mapper for generated text: class-typed values are named by their
    // proxy class, `classPrefix` followed by the class name.
    explicit LCCPPTypeNameMapper(std::string classPrefix) : classPrefix_(std::move(classPrefix)) {}
    LCCPPTypeNameMapper(const LCCPPTypeNameMapper&) = default;
    LCCPPTypeNameMapper& operator=(const LCCPPTypeNameMapper&) = default;
    ~LCCPPTypeNameMapper() override;

    // The run-time name after its first backquote and then after every
    // single quote that follows (a name without a backquote stays whole).
    int32_t GetClassName(LCITypeDef* type, LCIString** name) override;
    // Enumeration: its own name; class: the class-name prefix and its class
    // name; simple type: the C++ type of the table (0x80043C00 for a name
    // the table lacks).
    int32_t GetTypeName(LCITypeDef* type, LCIString** name) override;
    // "LCArray<" + element type + ">" for an array, else the element type.
    int32_t GetVariableTypeName(LCIVariableDef* variable, LCIString** name) override;

private:
    std::string classPrefix_;  // prefix of proxy class names, empty by default
};

#endif
