-- Shared by the session scripts: the four instances, the parameter plan and finding a
-- parameter of ours by its name.
AudioEngine:set_backend ("None (Dummy)", "", "")

here = os.getenv ("SHARDEX_ARDOUR_TESTS")
session_dir = os.getenv ("SHARDEX_SESSION_DIR")

-- Two instances of each format, each on its own track.
instances = {
  { track = "lv2 A", format = "lv2" }, { track = "lv2 B", format = "lv2" },
  { track = "vst3 A", format = "vst3" }, { track = "vst3 B", format = "vst3" },
}

-- parameters.txt: instance | name | ID | lowest | highest | position.
function read_plan ()
  local plan = {}
  for line in io.lines (here .. "/parameters.txt") do
    if not line:match ("^#") and line:match ("%S") then
      local track, name, id, lo, hi, t = line:match ("^([^|]*)|([^|]*)|([^|]*)|([^|]*)|([^|]*)|([^|]*)$")
      assert (track, "bad plan line: " .. line)
      plan[#plan + 1] = { track = track, name = name, id = id, lo = tonumber (lo), hi = tonumber (hi), t = tonumber (t) }
    end
  end
  return plan
end

-- The Shardex insert on each track, by track name.
function find_inserts ()
  local found = {}
  for route in Session:get_routes ():iter () do
    local i = 0
    while true do
      local proc = route:nth_plugin (i)
      if proc:isnil () then break end
      if proc:to_insert ():plugin (0):name () == "Shardex" then
        assert (not found[route:name ()], "two instances on " .. route:name ())
        found[route:name ()] = proc
      end
      i = i + 1
    end
  end
  return found
end

-- A VST3 parameter is a control input: its index by its name. Ardour shows it from 0 to 1.
function vst3_parameter_index (proc, name)
  local plugin = proc:to_insert ():plugin (0)
  for i = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_label (i) == name then return i end
  end
  error ("no VST3 parameter named '" .. name .. "'")
end

-- Lets the engine run the plug-ins for a while, rolling, then stopped.
function run_engine (ms)
  Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (ms * 1000)
  Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (100000)
end

-- Closes the session with the plug-ins switched off first: closing drops their buses, which a
-- VST3 may only see while inactive.
function close_with_plugins_off ()
  for _, proc in pairs (find_inserts ()) do
    proc:deactivate ()
  end
  ARDOUR.LuaAPI.usleep (100000)
  close_session ()
end
