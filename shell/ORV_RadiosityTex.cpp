#include "shell/ORV_RadiosityTex.h"

#include "host/BitmapTex.h"

void ORV_RadiosityTex::SetBitmapFile(const std::string& name) {
  auto* bitmap = new BitmapTex;
  bitmap->SetMapName(name);
  bitmap->SetMapChannel(GetMapChannel());
  SetMap(bitmap);
}

AColor ORV_RadiosityTex::EvalColor(ShadeContext& sc) {
  return GetMap() ? GetMap()->EvalColor(sc) : AColor(Values(sc.CurTime()).m_Diffuse, 1.0f);
}

IOResult ORV_RadiosityTex::Save(ISave* s) {
  IOResult r = SaveCommon(s);
  if (r == IO_OK) r = PutValue(s, int32_t(GetMapChannel()));
  return r;
}

IOResult ORV_RadiosityTex::Load(ILoad* l) {
  IOResult r = LoadCommon(l);
  int32_t channel = 1;
  if (r == IO_OK) r = GetValue(l, channel);
  if (r == IO_OK && channel >= 0 && channel < 100) SetMapChannel(channel);
  return r;
}
