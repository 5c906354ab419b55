-- Ardour 7 headless (ardour7-lua, the None backend) with both editions of
-- the effect. One stereo track: the test signal (a function of the transport
-- position) into an instance of the edition, exported
-- from the session start as 32-bit float WAV. One render a luasession (a
-- second export in one luasession writes nothing or crashes it). Arguments:
-- a folder for the sessions, the output folder and the render's name (see
-- `renders` below).
-- Writes "render <name>" when the file is there, a reopened plug-in's
-- distances ("values <loudspeaker> <listener>") and "done" at the end.
local dir, out, step = arg[1], arg[2], arg[3]
local kURI = "urn:tarnwick:auralind:crosstalk-cancellation"
local kPreset = "6e0b3c51-6b7a-4c55-9c5e-6a1d2f0e9a11"  -- Float WAV (the test's HOME)
local kFrames = 24000

-- Lines go out through io.write: luasession's own print is not safe while
-- the engine runs.
local function say(text) io.write(text .. "\n") io.flush() end
local function check(ok, what) if not ok then say("FAIL " .. what) os.exit(1) end end

-- No garbage collection: luasession frees a collected exporter while the
-- engine may still use it.
collectgarbage("stop")

local function export(name)
  local e = Session:simple_export()
  e:set_range(0, kFrames)
  check(e:set_preset(kPreset), "export preset")
  check(e:check_outputs(), "export outputs")
  check(e:run_export(), "export " .. name)
  check(os.rename(Session:path() .. "/export/export.wav", out .. "/" .. name .. ".wav"), "move " .. name)
  say("render " .. name)
end

-- The one track: the test signal, then the edition.
local track = nil

-- The edition `kind` ("lv2" or "vst3") on the track, after the test signal.
local function use(kind)
  local p = kind == "lv2" and ARDOUR.LuaAPI.new_plugin(Session, kURI, ARDOUR.PluginType.LV2, "")
                          or ARDOUR.LuaAPI.new_plugin(Session, "Crosstalk Cancellation", ARDOUR.PluginType.VST3, "")
  check(not p:isnil(), "load the " .. kind .. " edition")
  check(track:add_processor_by_index(p, 1, nil, true) == 0, "insert the " .. kind .. " edition")
  return p
end

local function preset(p, label)
  local plugin = p:to_insert():plugin(0)
  local record = plugin:preset_by_label(label)
  check(record ~= nil and record.valid, "find the preset " .. label)
  check(plugin:load_preset(record), "load the preset " .. label)
end

-- The listener distance set first, then a loudspeaker spacing wider than
-- twice it: the loudspeaker, set last, wins (500, 250).
local function setDistances(p, listener, loudspeaker)
  ARDOUR.LuaAPI.set_processor_param(p, 1, listener)
  ARDOUR.LuaAPI.wait_for_process_callback(10, 1000)
  ARDOUR.LuaAPI.set_processor_param(p, 0, loudspeaker)
  ARDOUR.LuaAPI.wait_for_process_callback(10, 1000)
end

local function newSession(folder)
  check(create_session(dir .. "/" .. folder, "s", 48000) ~= nil, "create the session")
  track = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
                                  true):front()
  check(track:add_processor_by_index(ARDOUR.LuaAPI.new_luaproc(Session, "Auralind Test Signal"), 0, nil, true) == 0,
        "insert the test signal")
end

-- The saved session with the impossible geometry, reopened: its plug-in.
local function reopen()
  check(load_session(dir .. "/wide", "s") ~= nil, "reopen the session")
  local p = nil
  for r in Session:get_routes():iter() do
    if not r:to_track():isnil() then p = r:nth_plugin(1) end
  end
  check(p ~= nil and not p:isnil(), "the plug-in after reopening")
  say(string.format("values %g %g", ARDOUR.LuaAPI.get_processor_param(p, 0), ARDOUR.LuaAPI.get_processor_param(p, 1)))
  return p
end

local renders = {
  input = function() newSession("input") end,
  lv2_defaults = function() newSession("lv2") use("lv2") end,
  vst3_defaults = function() newSession("vst3") use("vst3") end,
  lv2_tavrin = function() newSession("lv2_tavrin") preset(use("lv2"), "Tavrin's Space") end,
  vst3_tavrin = function() newSession("vst3_tavrin") preset(use("vst3"), "Tavrin's Space") end,
  lv2_disabled = function() newSession("lv2_disabled") use("lv2"):to_insert():enable(false) end,
  -- What the reopened session must sound like once its loudspeakers move to
  -- 200 cm: the listener at 250 cm, where the loudspeaker set last put it.
  lv2_closer_reference = function() newSession("closer") setDistances(use("lv2"), 250, 200) end,
  lv2_wide_before = function() newSession("wide") setDistances(use("lv2"), 150, 500) end,
  lv2_wide_after = function() reopen() end,
  -- (200, 250) if the order was kept, (200, 150) if it was lost.
  lv2_then_closer = function()
    local p = reopen()
    ARDOUR.LuaAPI.set_processor_param(p, 0, 200)
    ARDOUR.LuaAPI.wait_for_process_callback(10, 1000)
  end,
}

check(renders[step] ~= nil, "no render " .. tostring(step))
AudioEngine:set_backend("None (Dummy)", "", "")
renders[step]()
export(step)
if step == "lv2_wide_before" then
  check(Session:save_state("", false, false, false, false, false) == 0, "save the session")
end
say("finished " .. step)
close_session()
say("done")
