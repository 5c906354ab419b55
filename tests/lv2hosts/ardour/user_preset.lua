-- Ardour 7 headless (ardour7-lua, the None backend) with a user preset of
-- the LV2 or the VST3 edition: whether Ardour lists it for the plug-in by
-- its label, and the control inputs by name before and after loading it, one
-- a line ("before NAME=VALUE", "loaded true", "after NAME=VALUE").
--   ardour7-lua user_preset.lua SESSION_FOLDER LABEL LV2|VST3
local folder, label, format = arg[1], arg[2], arg[3]
local lv2 = format == "LV2"
assert(lv2 or format == "VST3", "format LV2 or VST3")
local kind = lv2 and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
-- The LV2 edition by its URI, the VST3 edition by its name.
local id = lv2 and "urn:tarnwick:auralind:crosstalk-cancellation" or "Crosstalk Cancellation"

local function say(text) io.write(text .. "\n") io.flush() end

AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(folder, "preset", 48000), "no session")

local listed = false
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.type == kind and (lv2 and p.unique_id or p.name) == id then
    for preset in p:get_presets():iter() do
      if preset.label == label then listed = true end
    end
  end
end
say("listed " .. tostring(listed))

local track = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
                                      true):front()
local proc = ARDOUR.LuaAPI.new_plugin(Session, id, kind, "")
assert(not proc:isnil(), "no plug-in")
assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "not inserted")
local plugin = proc:to_insert():plugin(0)

-- Control inputs by their Ardour parameter number: an LV2 plug-in's counts
-- its control inputs, a VST3 plug-in's all its parameters.
local function values(when)
  local n = 0
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_control(i) and plugin:parameter_is_input(i) then
      local value = ARDOUR.LuaAPI.get_processor_param(proc, lv2 and n or i)
      say(string.format("%s %s=%.9g", when, plugin:parameter_label(i), value))
      n = n + 1
    end
  end
end
values("before")
local record = plugin:preset_by_label(label)
say("loaded " .. tostring(record ~= nil and plugin:load_preset(record)))
ARDOUR.LuaAPI.wait_for_process_callback(10, 1000)
values("after")
say("finished")
close_session()
say("done")
