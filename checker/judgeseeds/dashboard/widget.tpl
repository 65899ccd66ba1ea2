<COMPONENT CLASS="TWidget" PROPERTIES="Caption:string">
<METHOD NAME="OnCreate"><% Caption := 'Sunny'; %></METHOD>
<METHOD NAME="OnPause"><% Caption := Caption + ', paused'; %></METHOD>
<METHOD NAME="OnResume"><% Caption := Caption + ', resumed'; %></METHOD>
<div class="widget" data-kind="weather"><% Outputstream.write(Caption); %></div>
</COMPONENT>
