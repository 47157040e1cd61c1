// The machine-dependent part of jni.h for 32-bit Windows.
//
// JNI functions use the stdcall convention there. The VM's invocation
// functions are not imported from a VM library at link time: the bridges
// look them up in the VM library at run time, so a bridge loads where no VM
// is installed. Their declarations therefore carry no import marker.
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT
#define JNICALL __stdcall

typedef int jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
