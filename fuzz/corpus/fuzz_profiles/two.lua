function LoadProfiles()
	
	-- Profile: 'Alice' --------------------------------------------------------------
	do
		local profileName = 'Alice';
	
		assert(GetGameManager():GetProfileManager():HasProfile(profileName) == false);
		local profileCreated = GetGameManager():GetProfileManager():AddNewProfile(profileName);
	
		if (profileCreated == true) then
			local profile = GetGameManager():GetProfileManager():GetProfile(profileName);
			profile:SetSoundVolume(0.75);
			profile:SetMusicVolume(0.5);
			profile:SetFullScreenModeEnabled(false);
			profile:SetCustomCursorEnabled(true);
			profile:SetActive(true);
			profile:SetLastLevelName('L03');
			profile:SetLastLevelStateDump(''..
(
'obj1=1;'..
'obj2=0;'..
'it\'s'
),
(
'task=2;'..
'\n'..
'next'
),
(
''
) ..'');
		end
	end
	
	-- Profile: 'Bob' --------------------------------------------------------------
	do
		local profileName = 'Bob';
	
		assert(GetGameManager():GetProfileManager():HasProfile(profileName) == false);
		local profileCreated = GetGameManager():GetProfileManager():AddNewProfile(profileName);
	
		if (profileCreated == true) then
			local profile = GetGameManager():GetProfileManager():GetProfile(profileName);
			profile:SetSoundVolume(1);
			profile:SetMusicVolume(0.4);
			profile:SetFullScreenModeEnabled(true);
			profile:SetCustomCursorEnabled(false);
			profile:SetActive(false);
			profile:SetLastLevelName('L01');
			profile:SetLastLevelStateDump('', '', '');
		end
	end

	GetGameManager():GetProfileManager():SetCurrentProfile('Alice');
end

LoadProfiles();
--\\ end of save file0