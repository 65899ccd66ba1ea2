<COMPONENT CLASS="TTray" USES="SysUtils" PROPERTIES="Count:Integer;Caption:string">
<METHOD NAME="OnStart"><% if Caption = '' then Caption := 'tray'; %></METHOD>
<div class="tray"><% if Count = 0 then begin %>no <% Outputstream.write(Caption); %><% end else begin Outputstream.write(IntToStr(Count)); %> in the <% Outputstream.write(Caption); %><% end; %></div>
</COMPONENT>
