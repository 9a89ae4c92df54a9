#pragma once
// A parameter block: an object's numeric parameters (floats, integers,
// colours, points), each described by a type, an animatable flag and an id.
// A parameter holds one value, or, once it has keys, a value per key: floats,
// colours and points interpolate linearly between keys, integers step. Every
// change tells the block's dependents. The block saves and loads its values
// as chunks.

#include <cstdint>
#include <vector>

#include "host/Color.h"
#include "host/Point3.h"
#include "host/ReferenceTarget.h"

enum ParamType { TYPE_FLOAT = 0, TYPE_INT = 1, TYPE_RGBA = 2, TYPE_POINT3 = 3, TYPE_BOOL = 4 };

struct ParamBlockDescID {
  ParamType type;
  void* user;  // not used by the host
  bool animatable;
  uint32_t id;
};

class IParamBlock : public ReferenceTarget {
 public:
  IParamBlock(const ParamBlockDescID* desc, int count, int version);

  int NumParams() const { return int(m_Params.size()); }
  int GetVersion() const { return m_Version; }
  ParamType GetParameterType(int i) const;
  uint32_t GetParamID(int i) const;
  // The index of the parameter with that id, or -1.
  int IndexOfID(uint32_t id) const;

  // Sets the value (removing any keys). False for a wrong index or type.
  bool SetValue(int i, TimeValue t, float v);
  bool SetValue(int i, TimeValue t, int v);
  bool SetValue(int i, TimeValue t, const Point3& v);
  bool SetValue(int i, TimeValue t, const Color& v);
  // Adds or replaces a key at t (animatable parameters only).
  bool SetKey(int i, TimeValue t, const Point3& v);
  int NumKeys(int i) const;

  // The value at t; valid narrows to how long it stays so.
  bool GetValue(int i, TimeValue t, float& v, Interval& valid) const;
  bool GetValue(int i, TimeValue t, int& v, Interval& valid) const;
  bool GetValue(int i, TimeValue t, Point3& v, Interval& valid) const;
  bool GetValue(int i, TimeValue t, Color& v, Interval& valid) const;

  // A new block with the same parameters, values and keys (the caller holds
  // it; it has no dependents yet).
  IParamBlock* Clone() const;

  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

 private:
  struct Key {
    TimeValue t;
    Point3 v;
  };
  struct Param {
    ParamType type;
    bool animatable;
    uint32_t id;
    Point3 value;
    std::vector<Key> keys;
  };
  enum Kind { kFloat, kInt, kVector };
  bool Store(int i, const Point3& v, Kind kind);
  Point3 Eval(const Param& p, TimeValue t, Interval& valid) const;

  std::vector<Param> m_Params;
  int m_Version;
};

IParamBlock* CreateParameterBlock(const ParamBlockDescID* desc, int count, int version = 0);
