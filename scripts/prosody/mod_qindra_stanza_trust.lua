-- What a client wrote never passes for what this server adds to a message.
--
-- Clients take two things of a message on the server's word, and Prosody lets a client write both
-- itself:
--
-- * The real account of a room message's sender. A class room shows everyone's account, and keeps it
--   in its archive as an <x xmlns='http://jabber.org/protocol/muc#user'><item jid=…/></x> it adds to
--   the message. An occupant that wrote such an element into its own groupchat message had it
--   archived too, before the room's: read from the archive, the message could pass for anyone's. Loaded
--   on the rooms' component, this strips every such element from an occupant's groupchat message
--   before the room handles it (as the room itself strips a delay claiming to be its own), so the
--   room's is the only one a message carries, live or from the archive.
--
-- * An account's archive position: the <stanza-id xmlns='urn:xmpp:sid:0' by='account@host'/> the
--   archive adds to a message it keeps for the account. The archive of Prosody 0.12 means to strip one
--   a peer wrote claiming to be the account's, but keeps and delivers the unstripped message, so one
--   stanza of any account could set another's position to an id of its choosing. Loaded on the
--   accounts' host, this strips such elements from every message to an account before the archive,
--   copies to other devices or delivery see it; the archive's own comes after.

local st = require "util.stanza";
local jid = require "util.jid";

local xmlns_muc_user = "http://jabber.org/protocol/muc#user";
local xmlns_stanza_id = "urn:xmpp:sid:0";

if module:get_host_type() == "component" then
	if module:get_option_string("component_module") ~= "muc" then
		module:log("error", "mod_%s belongs on the accounts' host and the rooms' component", module.name);
		return;
	end
	-- Runs before the room broadcasts and archives the message: the stanza is the one it goes on with.
	module:hook("muc-occupant-groupchat", function (event)
		event.stanza:maptags(function (child)
			if child.name == "x" and child.attr.xmlns == xmlns_muc_user then
				return nil;
			end
			return child;
		end);
	end, 100);
	return;
end

local function strip_claimed_stanza_ids(event)
	local stanza = event.stanza;
	local recipient = jid.prep(jid.bare(stanza.attr.to));
	if not recipient or not stanza:get_child("stanza-id", xmlns_stanza_id) then
		return;
	end
	-- A copy: whoever else holds the stanza (the sender's own archive, its other devices) keeps it.
	local stripped = st.clone(stanza);
	stripped:maptags(function (child)
		if child.name == "stanza-id" and child.attr.xmlns == xmlns_stanza_id
			and jid.prep(child.attr.by) == recipient then
			return nil;
		end
		return child;
	end);
	event.stanza = stripped;
end

-- Before the archive (priority 0), the copies to the account's other devices and delivery.
module:hook("message/bare", strip_claimed_stanza_ids, 100);
module:hook("message/full", strip_claimed_stanza_ids, 100);
