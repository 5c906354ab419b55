-- Run by ardour7-lua: a new session with one stereo track, the plug-in on it,
-- its preset found by name among the presets Ardour lists and loaded; the
-- parameter values before and after, one per line.
--   ardour7-lua preset.lua SESSION_FOLDER PRESET_NAME
local folder, name = arg[1], arg[2]
AudioEngine:set_backend("None (Dummy)", "", "")
local session = create_session(folder, "fit", 48000)
assert(session, "no session")

local listed = false
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.type == ARDOUR.PluginType.VST3 and p.name == "Crosstalk Cancellation" then
    for preset in p:get_presets():iter() do
      if preset.label == name then listed = true end
    end
  end
end
print("listed " .. tostring(listed))

local track = Session:new_audio_track(2, 2, nil, 1, "Fit", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local proc = ARDOUR.LuaAPI.new_plugin(Session, "Crosstalk Cancellation", ARDOUR.PluginType.VST3, "")
assert(not proc:isnil(), "no plug-in")
track:add_processor_by_index(proc, 0, nil, true)
local plugin = proc:to_insert():plugin(0)

local function values(when)
  for i = 0, plugin:parameter_count() - 1 do
    print(when .. " " .. plugin:parameter_label(i) .. "=" .. ARDOUR.LuaAPI.get_processor_param(proc, i))
  end
end
values("before")
local preset = plugin:preset_by_label(name)
print("loaded " .. tostring(preset ~= nil and plugin:load_preset(preset)))
values("after")
close_session()
quit()
