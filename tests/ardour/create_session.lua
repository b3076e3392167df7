-- Phase 1: a session with Shardex as LV2 on one track and as VST3 on another; one parameter
-- of the VST3 changed; saved and closed.
AudioEngine:set_backend ("None (Dummy)", "", "")
local dir = os.getenv ("SHARDEX_SESSION_DIR")
assert (create_session (dir, "shardex", 48000), "cannot create the session")

local function add_track_with_plugin (name, id, kind)
  local tracks = Session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  local plugin = ARDOUR.LuaAPI.new_plugin (Session, id, kind, "")
  assert (not plugin:isnil (), "cannot instantiate " .. name)
  assert (tracks:front ():add_processor_by_index (plugin, 0, nil, true) == 0, "cannot insert " .. name)
  return plugin
end

add_track_with_plugin ("lv2", "urn:quenby:shardex", ARDOUR.PluginType.LV2)
local vst3 = add_track_with_plugin ("vst3", os.getenv ("SHARDEX_VST3_UID"), ARDOUR.PluginType.VST3)

-- Find "Output - Dry" by its label: every parameter of ours is a control input, so the
-- parameter index is also the control index.
local plugin = vst3:to_insert ():plugin (0)
local dry = -1
for i = 0, plugin:parameter_count () - 1 do
  if plugin:parameter_label (i) == "Output - Dry" then dry = i break end
end
assert (dry >= 0, "no parameter labelled Output - Dry")
assert (ARDOUR.LuaAPI.set_processor_param (vst3, dry, 0.25), "cannot set the parameter")

Session:save_state ("", false, false, false, false, false)
close_session ()
print ("SESSION CREATED")
