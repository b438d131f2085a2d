// Cost of one call from the program into Lua through the script host:
// CallScriptFunction (the glue template of ScriptCalls.h) with two number
// arguments and a float result, looked up by name each time and timed by
// the profiler zone, as screens call their update functions every frame.
// The bare Lua C API call of the same function is measured beside it for
// comparison.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "base/Profiler.h"
#include "framework/script/ScriptCalls.h"

namespace {

const char kScript[] = "function Mix(a, b) return a * 0.25 + b end";

void BM_CallFunctionTwoNumbersFloatResult(benchmark::State& state) {
  CScriptManager* host = CScriptManager::GetInstance();
  host->DoString(kScript);
  if (CallScriptFunction<float>("Mix", 4.0f, 1.0f) != 2.0f) {
    state.SkipWithError("the script call does not answer");
    return;
  }
  float a = 1.0f, sum = 0.0f;
  int frames = 0;
  for (auto _ : state) {
    sum += CallScriptFunction<float>("Mix", a, 2.5f);
    a += 1.0f;
    // The profiler closes a frame now and then, as the program does.
    if (++frames == 1000) {
      GetProfiler().Update(0.9f);
      frames = 0;
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CallFunctionTwoNumbersFloatResult);

void BM_BareLuaCall(benchmark::State& state) {
  CScriptManager* host = CScriptManager::GetInstance();
  host->DoString(kScript);
  lua_State* L = host->GetLuaState();
  double a = 1.0, sum = 0.0;
  for (auto _ : state) {
    lua_getglobal(L, "Mix");
    lua_pushnumber(L, a);
    lua_pushnumber(L, 2.5);
    if (lua_pcall(L, 2, 1, 0) == LUA_OK) sum += lua_tonumber(L, -1);
    lua_pop(L, 1);
    a += 1.0;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BareLuaCall);

}  // namespace

BENCHMARK_MAIN();
