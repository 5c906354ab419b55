ardour {
	["type"]    = "dsp",
	name        = "Auralind Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "Tarnwick",
	description = [[A stereo signal that depends only on the transport position: a sine per channel and a little noise hashed from the position; silence while the transport stands. Replaces the input.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_run (ins, outs, n_samples)
	local l, r = outs[1]:array(), outs[2]:array()
	local rolling = Session:transport_rolling ()
	local pos = Session:transport_sample ()
	for i = 1, n_samples do
		if rolling then
			local frame = pos + i - 1
			local noise = ((frame * 2654435761) % 4294967296) / 4294967296 - 0.5
			l[i] = 0.3 * math.sin (frame * 0.0392) + 0.05 * noise
			r[i] = 0.3 * math.sin (frame * 0.0711 + 1) - 0.05 * noise
		else
			l[i] = 0
			r[i] = 0
		end
	end
end
