-- Membership of the class rooms, by one set of rules for every path that makes it: the provisioning
-- (im-provision's console lines call the two functions below) and the bureau server's yes at a check of
-- a credential (mod_auth_qindra calls them too), so the two cannot drift apart.
--
-- A member of a class room is an account of this host with the "member" affiliation in a room of the
-- rooms host, its account name kept for it as its nickname there (Prosody refuses that nickname to
-- everyone else, so no member can stand in the room under another's name and keep it out), and with a
-- bookmark of the room in its personal store, published as a client would, which only the account
-- reads. Rooms are made only by the provisioning; nothing here makes or removes one.
--
-- Loaded on the accounts' host, whatever the accounts sign in with. Option:
--   qindra_rooms_host   the class rooms' host (the MUC component)

local st = require "util.stanza";
local jid_join = require "util.jid".join;

local host = module.host;
local rooms_host = module:get_option_string("qindra_rooms_host");
local bookmarks_node = "urn:xmpp:bookmarks:1";

-- The class room `room_name` of the rooms host; nil and the trouble when there is none.
local function class_room(room_name)
	local muc_host = rooms_host and prosody.hosts[rooms_host];
	local muc = muc_host and muc_host.modules.muc;
	if not muc then
		return nil, "no class rooms on " .. tostring(rooms_host);
	end
	local room = muc.get_room_from_jid(jid_join(room_name, rooms_host));
	if not room then
		return nil, "no class room " .. tostring(room_name);
	end
	return room;
end

-- Makes the account `username` a member of the class room `room_name`, under its account name, unless
-- the room has an affiliation for it already (a member, or the owner). Returns true and "made a member"
-- when it made one, true when there was nothing to do; nil and the trouble otherwise.
function make_member(username, room_name)
	local room, trouble = class_room(room_name);
	if not room then
		return nil, trouble;
	end
	local user = jid_join(username, host);
	if room:get_affiliation(user) then
		return true;
	end
	local made, why = room:set_affiliation(true, user, "member", nil, { reserved_nickname = username });
	if not made then
		return nil, tostring(why);
	end
	return true, "made a member";
end

-- Puts a bookmark of the class room `room_name`, named `name`, into the personal store of the account
-- `username`, unless one of that name is there. Returns true and "bookmarked" when it put one there,
-- true when there was nothing to do; nil and the trouble otherwise.
function bookmark_room(username, room_name, name)
	local user_host = prosody.hosts[host];
	local pep = user_host and user_host.modules.pep;
	local service = pep and pep.get_pep_service(username);
	if not service then
		return nil, "no personal store for " .. tostring(username);
	end
	local room_jid = jid_join(room_name, rooms_host);
	local found, items = service:get_items(bookmarks_node, true, { room_jid });
	local kept = found and items and items[room_jid];
	local conference = kept and kept:get_child("conference", bookmarks_node);
	if conference and conference.attr.name == name then
		return true;
	end
	local item = st.stanza("item", { xmlns = "http://jabber.org/protocol/pubsub"; id = room_jid })
		:tag("conference", { xmlns = bookmarks_node; name = name; autojoin = "true" })
		:tag("nick"):text(username):up():up();
	local published, why = service:publish(bookmarks_node, true, room_jid, item, {
		persist_items = true; max_items = "max"; send_last_published_item = "never"; access_model = "whitelist";
	});
	if not published then
		return nil, tostring(why);
	end
	return true, "bookmarked";
end
