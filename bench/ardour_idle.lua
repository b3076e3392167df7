-- Run by bench/ardour_idle.sh in Ardour's headless Lua session: a session with one stereo
-- track and nothing on it, then one Shardex insert switched off (loaded, not processing),
-- then switched on (processing the silence of a stopped transport). A mark goes to standard
-- output at the start and the end of each phase; the shell script counts between them.
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session (os.getenv ("SESSION_DIR"), "idle", 48000), "cannot create the session")
local tracks = Session:new_audio_track (2, 2, nil, 1, "idle", ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true)
local seconds = tonumber (os.getenv ("PHASE_SECONDS"))
local settle = 4000000

local function phase (name)
  print ("MARK " .. name); io.stdout:flush ()
  ARDOUR.LuaAPI.usleep (seconds * 1000000)
  print ("MARK " .. name .. "-end"); io.stdout:flush ()
  ARDOUR.LuaAPI.usleep (3000000) -- time for the counts to be read
end

ARDOUR.LuaAPI.usleep (settle)
phase ("empty")

local plugin = ARDOUR.LuaAPI.new_plugin (Session, os.getenv ("PLUGIN_ID"), ARDOUR.PluginType[os.getenv ("PLUGIN_TYPE")], "")
assert (not plugin:isnil (), "cannot instantiate the plug-in")
assert (tracks:front ():add_processor_by_index (plugin, 0, nil, false) == 0, "cannot insert the plug-in")
plugin:deactivate ()
ARDOUR.LuaAPI.usleep (settle)
phase ("off")

plugin:activate ()
ARDOUR.LuaAPI.usleep (settle)
phase ("on")

plugin:deactivate ()
close_session ()
print ("MARK done"); io.stdout:flush ()
