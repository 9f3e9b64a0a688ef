/*
 * Gives classes run-time type information without the compiler's RTTI. The DECLARE macros add a
 * static record and an override of GetRuntimeClass to a class, and the matching IMPLEMENT macros
 * define them in one source file. IsKindOf then starts from the object's own record and follows
 * the base pointers.
 */
#pragma once
#include <new>
#include "framework/Afx.h"

class CObject;

// Run-time class information: a name, the base class and, for classes that
// support dynamic creation, a factory.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    // Null for classes set up with IMPLEMENT_DYNAMIC; CreateObject then returns null.
    CObject* (*m_pfnCreateObject)();
    // Null ends the chain, as in the record of CObject.
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject {
public:
    // Virtual, so that an object made by a factory can be deleted through the CObject pointer it
    // returns.
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

// RUNTIME_CLASS(CEdit) becomes &CEdit::classCEdit.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Leaves the access at public for the members that follow it.
#define DECLARE_DYNAMIC(class_name)                          \
public:                                                      \
    static const CRuntimeClass class##class_name;            \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                        \
    DECLARE_DYNAMIC(class_name)                              \
    static CObject* CreateObject();

// The record holds only constants and addresses, so it is ready before any constructor of a global
// object runs.
#define IMPLEMENT_RUNTIMECLASS(class_name, base_name, pfnNew)                     \
    const CRuntimeClass class_name::class##class_name = {                        \
        #class_name, sizeof(class_name), pfnNew, RUNTIME_CLASS(base_name)};     \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_name, nullptr)

// The class needs a default constructor; the factory returns null when memory runs out.
#define IMPLEMENT_DYNCREATE(class_name, base_name)                  \
    CObject* class_name::CreateObject() { return new (std::nothrow) class_name; }  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_name, class_name::CreateObject)
