-- Phase 1: a session with two instances of Shardex as LV2 and two as VST3, each on its own
-- track; the VST3 instances get their planned parameter values through Ardour's Lua API;
-- saved and closed. (The LV2's parameters are properties, which a headless session does not
-- deliver to the plug-in: the state editing step sets them in the saved state instead.)
dofile (os.getenv ("SHARDEX_ARDOUR_TESTS") .. "/shardex.lua")
assert (create_session (session_dir, "shardex", 48000), "cannot create the session")

local ids = { lv2 = { "urn:quenby:shardex", ARDOUR.PluginType.LV2 },
              vst3 = { os.getenv ("SHARDEX_VST3_UID"), ARDOUR.PluginType.VST3 } }

for _, instance in ipairs (instances) do
  local tracks = Session:new_audio_track (2, 2, nil, 1, instance.track, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  local id = ids[instance.format]
  local plugin = ARDOUR.LuaAPI.new_plugin (Session, id[1], id[2], "")
  assert (not plugin:isnil (), "cannot instantiate " .. instance.track)
  assert (tracks:front ():add_processor_by_index (plugin, 0, nil, true) == 0, "cannot insert " .. instance.track)
end

local inserts = find_inserts ()

for _, p in ipairs (read_plan ()) do
  if p.track:match ("^vst3") then
    local proc = inserts[p.track]
    assert (ARDOUR.LuaAPI.set_processor_param (proc, vst3_parameter_index (proc, p.name), p.t),
            "cannot set " .. p.name .. " on " .. p.track)
  end
end

-- The plug-ins take parameter changes on the audio thread.
run_engine (200)
Session:save_state ("", false, false, false, false, false)
close_with_plugins_off ()
print ("SESSION CREATED")
