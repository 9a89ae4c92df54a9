/*
 * Stores parameter values and keys, evaluates them at a time, and moves them through chunks. The
 * SetValue overloads pack their argument into a Point3 and go through Store, which checks index
 * and type; a float or integer sits in x alone. The GetValue overloads check the type, then let
 * Eval choose between the plain value and the keys and narrow the caller's interval. Successful
 * changes through Store, SetKey and Load end by notifying the dependents.
 */
#include "host/IParamBlock.h"

#include <algorithm>
#include <cmath>

#include "host/ParamDimension.h"

namespace {
ParamDimension g_Default(1.0f), g_World(1.0f), g_Color255(255.0f), g_Percent(100.0f);
constexpr uint16_t kParamChunk = 0x0100;
// SetKey stops at this count and Load refuses more, so a block filled through SetKey stays within
// what Load accepts.
constexpr uint32_t kMaxKeys = 100000;
}  // namespace

// These point to static objects, so code that receives one must not delete it.
ParamDimension* defaultDim = &g_Default;
ParamDimension* stdWorldDim = &g_World;
ParamDimension* stdColor255Dim = &g_Color255;
ParamDimension* stdPercentDim = &g_Percent;

// A null desc or a count of zero gives an empty block, which Clone relies on.
IParamBlock::IParamBlock(const ParamBlockDescID* desc, int count, int version) : m_Version(version) {
  for (int i = 0; desc && i < count; ++i) m_Params.push_back({desc[i].type, desc[i].animatable, desc[i].id, {}, {}});
}

IParamBlock* CreateParameterBlock(const ParamBlockDescID* desc, int count, int version) {
  return new IParamBlock(desc, count, version);
}

// Builds a fresh block and copies only the parameter list, so the reference-target part starts
// new; the key vectors are copied with their parameters.
IParamBlock* IParamBlock::Clone() const {
  auto* copy = new IParamBlock(nullptr, 0, m_Version);
  copy->m_Params = m_Params;
  return copy;
}

// A wrong index also gives TYPE_FLOAT, so callers must check the index themselves to tell the two
// apart.
ParamType IParamBlock::GetParameterType(int i) const {
  return i >= 0 && i < NumParams() ? m_Params[size_t(i)].type : TYPE_FLOAT;
}

uint32_t IParamBlock::GetParamID(int i) const { return i >= 0 && i < NumParams() ? m_Params[size_t(i)].id : 0; }

// With duplicate ids the first parameter wins.
int IParamBlock::IndexOfID(uint32_t id) const {
  for (size_t i = 0; i < m_Params.size(); ++i)
    if (m_Params[i].id == id) return int(i);
  return -1;
}

// The kind must match the declared type, with no conversion: an int given to a TYPE_FLOAT
// parameter is refused. TYPE_BOOL takes ints, and both vector types take a Point3 or a Color. A
// refused call changes nothing and sends no notification.
bool IParamBlock::Store(int i, const Point3& v, Kind kind) {
  if (i < 0 || i >= NumParams()) return false;
  Param& p = m_Params[size_t(i)];
  Kind want = p.type == TYPE_FLOAT ? kFloat : (p.type == TYPE_INT || p.type == TYPE_BOOL) ? kInt : kVector;
  if (kind != want) return false;
  p.keys.clear();
  p.value = v;
  NotifyDependents(FOREVER(), PART_ALL, REFMSG_CHANGE);
  return true;
}

bool IParamBlock::SetValue(int i, TimeValue, float v) { return Store(i, Point3(v, 0, 0), kFloat); }
// The integer is held as a float, which is exact for magnitudes up to 16777216.
bool IParamBlock::SetValue(int i, TimeValue, int v) { return Store(i, Point3(float(v), 0, 0), kInt); }
bool IParamBlock::SetValue(int i, TimeValue, const Point3& v) { return Store(i, v, kVector); }
bool IParamBlock::SetValue(int i, TimeValue, const Color& v) { return Store(i, Point3(v.r, v.g, v.b), kVector); }

// The search for the first key at or after t keeps the list in ascending time without duplicates.
// With keys at 0 and 320, a key at 160 goes in before 320, while one at 320 replaces the value
// there. The type is not checked, so a float or integer must be passed in x.
bool IParamBlock::SetKey(int i, TimeValue t, const Point3& v) {
  if (i < 0 || i >= NumParams() || !m_Params[size_t(i)].animatable) return false;
  auto& keys = m_Params[size_t(i)].keys;
  if (keys.size() >= kMaxKeys) return false;
  auto it = std::find_if(keys.begin(), keys.end(), [t](const Key& k) { return k.t >= t; });
  if (it != keys.end() && it->t == t)
    it->v = v;
  else
    keys.insert(it, {t, v});
  NotifyDependents(FOREVER(), PART_ALL, REFMSG_CHANGE);
  return true;
}

int IParamBlock::NumKeys(int i) const { return i >= 0 && i < NumParams() ? int(m_Params[size_t(i)].keys.size()) : 0; }

Point3 IParamBlock::Eval(const Param& p, TimeValue t, Interval& valid) const {
  if (p.keys.empty()) {
    valid &= FOREVER();
    return p.value;
  }
  const auto& k = p.keys;
  if (t <= k.front().t) {
    valid &= Interval(TIME_NegInfinity, k.front().t);
    return k.front().v;
  }
  // Past this return t lies strictly between the first and last key times, so there are at least
  // two keys and the search below stops inside the list.
  if (t >= k.back().t) {
    valid &= Interval(k.back().t, TIME_PosInfinity);
    return k.back().v;
  }
  size_t j = 1;
  while (k[j].t < t) ++j;
  const Key& a = k[j - 1];
  const Key& b = k[j];
  bool step = p.type == TYPE_INT || p.type == TYPE_BOOL;
  if (step) {
    valid &= Interval(a.t, b.t - 1);
    return a.v;
  }
  valid &= Interval(t, t);
  // Here a.t < t <= b.t, so the divisor is positive and u is above 0 and at most 1. With values 2
  // at 100 and 6 at 300, t = 150 gives u = 0.25 and a result of 3. The value changes from tick to
  // tick, hence the one-tick interval above.
  float u = float(t - a.t) / float(b.t - a.t);
  return a.v + (b.v - a.v) * u;
}

bool IParamBlock::GetValue(int i, TimeValue t, float& v, Interval& valid) const {
  if (i < 0 || i >= NumParams() || m_Params[size_t(i)].type != TYPE_FLOAT) return false;
  v = Eval(m_Params[size_t(i)], t, valid).x;
  return true;
}

bool IParamBlock::GetValue(int i, TimeValue t, int& v, Interval& valid) const {
  if (i < 0 || i >= NumParams()) return false;
  const Param& p = m_Params[size_t(i)];
  if (p.type != TYPE_INT && p.type != TYPE_BOOL) return false;
  // SetKey accepts fractional x values, so the result is rounded to the nearest integer: 2.6 reads
  // as 3.
  v = int(std::lround(Eval(p, t, valid).x));
  return true;
}

bool IParamBlock::GetValue(int i, TimeValue t, Point3& v, Interval& valid) const {
  if (i < 0 || i >= NumParams()) return false;
  const Param& p = m_Params[size_t(i)];
  if (p.type != TYPE_RGBA && p.type != TYPE_POINT3) return false;
  v = Eval(p, t, valid);
  return true;
}

bool IParamBlock::GetValue(int i, TimeValue t, Color& v, Interval& valid) const {
  Point3 p;
  if (!GetValue(i, t, p, valid)) return false;
  v = Color(p.x, p.y, p.z);
  return true;
}

// Load reads the same sequence back: index, id, key count, value, then time and value per key.
// Type and animatable flag are not written; they come from the description of the block being
// loaded.
IOResult IParamBlock::Save(ISave* isave) {
  if (!isave) return IO_ERROR;
  uint32_t n = 0;
  for (size_t i = 0; i < m_Params.size(); ++i) {
    const Param& p = m_Params[i];
    isave->BeginChunk(kParamChunk);
    uint32_t head[3] = {uint32_t(i), p.id, uint32_t(p.keys.size())};
    isave->Write(head, sizeof head, &n);
    isave->Write(&p.value, sizeof(Point3), &n);
    for (const Key& k : p.keys) {
      isave->Write(&k.t, sizeof k.t, &n);
      isave->Write(&k.v, sizeof(Point3), &n);
    }
    isave->EndChunk();
  }
  return IO_OK;
}

IOResult IParamBlock::Load(ILoad* iload) {
  if (!iload) return IO_ERROR;
  IOResult r;
  uint32_t n = 0;
  while ((r = iload->OpenChunk()) == IO_OK) {
    if (iload->CurChunkID() == kParamChunk) {
      uint32_t head[3] = {};
      Point3 value;
      // The key count is checked before the vector is sized by it, so a corrupt count cannot ask
      // for a huge allocation.
      if (iload->Read(head, sizeof head, &n) != IO_OK || iload->Read(&value, sizeof value, &n) != IO_OK ||
          head[2] > kMaxKeys)
        return IO_ERROR;
      // The id finds the parameter, so blocks of other versions load too.
      int i = IndexOfID(head[1]);
      // Keys go into a local list first, so a failed read leaves this parameter's old value and
      // keys in place. Chunks with an unknown id are read and dropped.
      std::vector<Key> keys(head[2]);
      for (Key& k : keys)
        if (iload->Read(&k.t, sizeof k.t, &n) != IO_OK || iload->Read(&k.v, sizeof k.v, &n) != IO_OK) return IO_ERROR;
      if (i >= 0) {
        m_Params[size_t(i)].value = value;
        m_Params[size_t(i)].keys = m_Params[size_t(i)].animatable ? std::move(keys) : std::vector<Key>();
      }
    }
    if ((r = iload->CloseChunk()) != IO_OK) return r;
  }
  // The loop ends on any result but IO_OK; IO_END is the normal finish and only IO_ERROR is passed
  // on.
  if (r == IO_ERROR) return r;
  NotifyDependents(FOREVER(), PART_ALL, REFMSG_CHANGE);
  return IO_OK;
}
