-- Phase 2: the saved session reloads with both plug-ins and the changed parameter.
AudioEngine:set_backend ("None (Dummy)", "", "")
local dir = os.getenv ("SHARDEX_SESSION_DIR")
assert (load_session (dir, "shardex"), "cannot load the session")

local found = {}
for route in Session:get_routes ():iter () do
  local i = 0
  while true do
    local proc = route:nth_plugin (i)
    if proc:isnil () then break end
    local plugin = proc:to_insert ():plugin (0)
    if plugin:name () == "Shardex" then
      found[route:name ()] = proc
    end
    i = i + 1
  end
end

assert (found["lv2"], "the LV2 instance is missing after reload")
assert (found["vst3"], "the VST3 instance is missing after reload")

local plugin = found["vst3"]:to_insert ():plugin (0)
local dry = -1
for i = 0, plugin:parameter_count () - 1 do
  if plugin:parameter_label (i) == "Output - Dry" then dry = i break end
end
assert (dry >= 0, "no parameter labelled Output - Dry")
local value = ARDOUR.LuaAPI.get_processor_param (found["vst3"], dry)
print ("Output - Dry after reload: " .. tostring (value))
assert (math.abs (value - 0.25) < 1e-3, "the parameter did not survive the reload")
close_session ()
print ("SESSION CHECKED")
