-- Run by bench/ardour_idle.sh in Ardour's headless Lua session: a session with one stereo
-- track and nothing on it, then one Shardex insert switched off (loaded, not processing),
-- then switched on (processing the silence of a stopped transport). A mark goes to standard
-- output at the start and the end of each phase; the shell script counts between them and
-- acknowledges each count by making a file, which this script waits for before it goes on
-- (a fixed pause lost whole phases when a loaded machine made the count slow).
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session (os.getenv ("SESSION_DIR"), "idle", 48000), "cannot create the session")
local tracks = Session:new_audio_track (2, 2, nil, 1, "idle", ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true)
local seconds = tonumber (os.getenv ("PHASE_SECONDS"))
local settle = 4000000
local acknowledgements = os.getenv ("ACK_DIR")

local function mark (name)
  print ("MARK " .. name); io.stdout:flush ()
  local path = acknowledgements .. "/" .. name
  while true do
    local file = io.open (path, "r")
    if file then file:close (); return end
    ARDOUR.LuaAPI.usleep (20000)
  end
end

local function phase (name)
  mark (name)
  ARDOUR.LuaAPI.usleep (seconds * 1000000)
  mark (name .. "-end")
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
