#pragma once
// Describes one class a plug-in offers the host: its names, category,
// super-class and Class_ID, whether users may create it from the host's
// lists, and how to make an instance.

#include "host/Class_ID.h"

class ClassDesc {
 public:
  virtual ~ClassDesc() = default;
  virtual int IsPublic() = 0;
  // A new instance (the caller owns it); loading tells that the host is about
  // to fill it from a scene file.
  virtual void* Create(bool loading = false) = 0;
  virtual const char* ClassName() = 0;
  virtual SClass_ID SuperClassID() = 0;
  virtual Class_ID ClassID() = 0;
  virtual const char* Category() = 0;
  // False while the host must not offer to create the class now.
  virtual bool OkToCreate() { return true; }
};

// What every plug-in library exports, as C symbols:
//   unsigned    OrvHostPluginApiVersion();      must equal ORV_HOST_PLUGIN_API
//   const char* OrvHostPluginDescription();
//   int         OrvHostPluginClassCount();
//   ClassDesc*  OrvHostPluginClassDesc(int i);  descriptors live as long as the library
constexpr unsigned ORV_HOST_PLUGIN_API = 1;
