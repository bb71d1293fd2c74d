// A shared library that is not an effect: it has no EffectMain.
extern "C" __attribute__((visibility("default"))) int notAnEffect() { return 0; }
