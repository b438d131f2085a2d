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
			profile:SetLastLevelName('');
			profile:SetLastLevelStateDump('', '', '');
		end
	end

	GetGameManager():GetProfileManager():SetCurrentProfile('Alice');
end

LoadProfiles();
--\\ end of save fileç