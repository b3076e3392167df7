-- Phase 3: the edited session reloads with all four instances, each with its own parameter
-- values; then it is saved as the snapshot "reloaded", whose plug-in states the last step
-- compares with what was written into the session.
dofile (os.getenv ("SHARDEX_ARDOUR_TESTS") .. "/shardex.lua")
assert (load_session (session_dir, "shardex"), "cannot load the session")

local inserts = find_inserts ()
for _, instance in ipairs (instances) do
  assert (inserts[instance.track], "the instance on " .. instance.track .. " is missing after reload")
end

run_engine (200)

-- Read back through Ardour for the VST3. An LV2 property's control only mirrors what the host
-- sent, and a headless session exchanges no property messages with the plug-in: the LV2
-- values are compared in the saved state instead.
local failures = 0
for _, p in ipairs (read_plan ()) do
  if p.track:match ("^vst3") then
    local proc = inserts[p.track]
    local value = ARDOUR.LuaAPI.get_processor_param (proc, vst3_parameter_index (proc, p.name))
    local ok = math.abs (value - p.t) <= 1e-3
    print (string.format ("%s: %s = %s (expected %s)%s", p.track, p.name, tostring (value), tostring (p.t), ok and "" or "  WRONG"))
    if not ok then failures = failures + 1 end
  end
end
assert (failures == 0, failures .. " parameters did not survive the reload")

Session:save_state ("reloaded", false, false, false, false, false)
close_with_plugins_off ()
print ("SESSION CHECKED")
