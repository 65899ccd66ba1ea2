<COMPONENT CLASS="TProfile" USES="avatars" PROPERTIES="FullName:string;Age:Integer">
<METHOD NAME="OnCreate"><% FullName := 'Jo March'; Age := 15; Picture.Initials := 'JM'; %></METHOD>
<METHOD NAME="AgeGroup" RETURN="string"><% if Age < 18 then result := 'young' else result := 'grown'; %></METHOD>
<div class="profile">
<WEBCOMPONENT NAME="Picture" CLASS="TAvatar"/>
<h2><% Outputstream.write(FullName); %></h2>
<p>Age group: <% Outputstream.write(AgeGroup); %></p>
</div>
</COMPONENT>
